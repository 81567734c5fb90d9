/*
 * Defines the identifier of KELIZEBTexture and ties the interface to its base, KELBaseUnknown.
 */
#include "KELIZEBTexture.h"

const KELIID IID_KELIZEBTexture = {0x95332E2B, 0xF487, 0x4D74, {0xAF, 0x68, 0x5C, 0x85, 0x8A, 0x5E, 0x9A, 0x91}};

KELImplementInterface(KELIZEBTexture, KELBaseUnknown, "ZEBGeometry", IID_KELIZEBTexture)
