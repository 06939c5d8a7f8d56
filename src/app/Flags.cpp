#include "app/Flags.h"
