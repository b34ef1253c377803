// The plugin may use every layer below it.
#include "hostsdk/plugin/start.h"
#include "util/gofmt.h"
