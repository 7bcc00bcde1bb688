#pragma once
#include "fs/file_layer.h"
