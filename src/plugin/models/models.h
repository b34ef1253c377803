// Every wire record, for callers that use many of them.
#pragma once

#include "plugin/models/acls.h"
#include "plugin/models/certificates.h"
#include "plugin/models/cluster.h"
#include "plugin/models/connectors.h"
#include "plugin/models/georeplication.h"
#include "plugin/models/groups.h"
#include "plugin/models/iam.h"
#include "plugin/models/kafkausers.h"
#include "plugin/models/mirroring.h"
#include "plugin/models/schemas.h"
#include "plugin/models/topics.h"
#include "plugin/models/wire_codec.h"
#include "plugin/models/zones.h"
