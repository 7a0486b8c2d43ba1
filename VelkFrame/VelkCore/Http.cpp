#include "VelkCore.h"
#include "VelkSys.h"

int VelkCore::Debuglog(const char* text) {
    ASys.Debuglog(text);
    return 1;
}
