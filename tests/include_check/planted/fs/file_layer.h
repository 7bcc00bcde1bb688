#pragma once
#include "records/layout.h"
