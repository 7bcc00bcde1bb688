#pragma once
#include <string>
#include "app/other_rule.h"
#include "fs/file_layer.h"
#include "qt/window.h"
