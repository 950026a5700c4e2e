// The documents core may not use its own screens: this does not build.
#include "documents/ui/linemodel.h"
