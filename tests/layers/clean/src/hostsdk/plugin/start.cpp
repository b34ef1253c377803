// Includes that point down or sideways, and texts that only look like upward ones.
#include "hostsdk/plugin/start.h"
#include "plugin_metadata.h"
#include "util/gofmt.h"
// #include "plugin/version/version.h"
const char* kPath = "#include \"plugin/x.h\"";
