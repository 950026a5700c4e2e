// common may use app, below it: this builds.
#include "app/db.h"
