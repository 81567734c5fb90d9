// What the library registers with the component runtime when it loads.
#include "KELIZEBApplicationData.h"
#include "KELIZEBTexture.h"
#include "KELMetaClass.h"
#include "KELZEBObjectTextureImpl.h"

namespace {
// Interface meta-classes are made at load, not on first use, so that the
// runtime can find them by name and id from the start.
const KELMetaClass* const KELApplicationDataMeta = KELIZEBApplicationData::MetaObject();
const KELMetaClass* const KELTextureMeta = KELIZEBTexture::MetaObject();
// Every model object answers the host's texture interface.
const KELFillDictionary KELTextureEntry("KELZEBObject", IID_KELIZEBTexture, &KELZEBObjectTextureImpl::Create);
}  // namespace
