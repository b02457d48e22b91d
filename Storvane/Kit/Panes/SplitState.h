#pragma once

// How a pane's editor area is split. Kept in memory only (no stored raw value).
enum class SplitState { none, vertical, horizontal };
