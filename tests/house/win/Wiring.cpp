// Fixture: the wiring that builds the windows' context may use the globals.
void buildContext()
{
    Zezozida->setWindowMenuHost(host);
}
