// The same reach, written as a relative path.
#include "../../plugin/i18n/i18n.h"
