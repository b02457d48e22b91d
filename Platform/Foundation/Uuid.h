#pragma once

#include <QString>

// A new random UUID in the stored form: upper case, with hyphens, without braces
// ("3F2504E0-4F89-41D3-9A0C-0305E82C3301").
QString newUuidString();
