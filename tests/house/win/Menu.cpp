// Fixture: a window that reaches the central object through its global.
void openMenu()
{
    Zezozida->WindowCreate(nullptr, "menu");
}
