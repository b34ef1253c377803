// A host SDK file reaching up into the plugin.
#include "hostsdk/trace/transport.h"
#include "plugin/lmlog/gofmt.h"
