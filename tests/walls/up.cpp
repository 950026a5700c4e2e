// common may not use session, above it: this does not build.
#include "session/login.h"
