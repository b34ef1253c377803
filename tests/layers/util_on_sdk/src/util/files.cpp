// A utility reaching up into the host SDK, with angle brackets.
#include <string>
#  include <hostsdk/i18n/i18n.h>
