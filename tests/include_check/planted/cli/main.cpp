#include "app/rule.h"
#include "orvex_version.h"
