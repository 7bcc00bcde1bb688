#include "fs/file_layer.h"
#include "app/rule.h"
