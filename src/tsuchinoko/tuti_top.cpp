#include "tsuchinoko/tuti_top.h"
