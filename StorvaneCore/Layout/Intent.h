#pragma once

// What a drawing pass is for: the window on the screen, or the printer and PDF. The same layout serves
// both; only what is drawn differs.
enum class Intent { screen, print };
