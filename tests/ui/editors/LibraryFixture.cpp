// The document tests' database and environment, shared with the library window tests.
#include "../../documents/DocFixture.cpp"
