// Kinds of the attributes that model objects carry, and of the shared
// attribute references they point to.
#pragma once

enum KELZEBAttributeType {
  ZEBNoAttributeType = 0,
  ZEBColorAttributeType = 1,
  ZEBTextureAttributeType = 2,
  // Only attribute references are images; no attribute has this kind.
  ZEBImageAttributeType = 3
};
