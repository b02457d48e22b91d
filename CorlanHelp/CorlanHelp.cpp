#include "CorlanHelp.h"
