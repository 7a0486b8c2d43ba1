// The platform object's single instance.
#include "VelkSys.h"

// The one platform object. Its tables have a fixed size for the whole run.
VelkSys ASys;
