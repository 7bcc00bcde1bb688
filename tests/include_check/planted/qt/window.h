#pragma once
#include "app/rule.h"
#include "win32/text.h"
