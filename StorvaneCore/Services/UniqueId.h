#pragma once

#include <QString>

// A new identifier each time: a random UUID in upper-case hexadecimal, 8-4-4-4-12.
QString nextUniqueId();
