// Base of the modeller's topological operators. For now it carries the
// clean-up services that remove unused objects made after a mark; the run
// protocol grows with the operators. Static services own nothing.
#pragma once

class KELGeoFactory;
class KELIPYLObject;

class KELTopOperator {
 public:
  // Removes the unused implicit objects of the factory: everything made but
  // no longer used or held. Returns the number removed.
  static int CleanNewerUnused(KELGeoFactory* iFactory);
  // Removes every unused object of the factory, explicit ones too.
  static int CleanAnyNewerUnused(KELGeoFactory* iFactory);
  // The same, for the objects made after a marker object (of the marker's
  // factory); the marker itself stays.
  static int CleanNewerUnused(KELIPYLObject* iMarker);
  static int CleanAnyNewerUnused(KELIPYLObject* iMarker);
};
