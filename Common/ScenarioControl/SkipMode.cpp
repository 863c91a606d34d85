/*
 * Holds the one shared skip-mode flag, off at program start.
 */
#include "Common/ScenarioControl/SkipMode.h"

BYTE g_SkipMode = 0;
