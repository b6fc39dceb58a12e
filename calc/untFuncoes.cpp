#include "calc/untFuncoes.h"
