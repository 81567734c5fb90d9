// What the library registers with the component runtime when it loads.
#include "KELIZEBApplicationData.h"
#include "KELMetaClass.h"

namespace {
// Interface meta-classes are made at load, not on first use, so that the
// runtime can find them by name and id from the start.
const KELMetaClass* const KELApplicationDataMeta = KELIZEBApplicationData::MetaObject();
}  // namespace
