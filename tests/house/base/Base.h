#pragma once
// Fixture: a model header that keeps every rule.
#include <QString>
