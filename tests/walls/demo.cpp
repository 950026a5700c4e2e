// app, the lowest floor, may not use the demo generator: this does not build.
#include "demo/demodata.h"
