#include "KELZEBObject.h"

#include "KELPYLnull.h"
#include "KELZEBContainer.h"

KELImplementClass(KELZEBObject, KELBaseUnknown, "ZEBSystem")

KELZEBObject::KELZEBObject(KELZEBContainer* iContainer)
    : _Tag(0), _Container(iContainer), _Image(nullptr) {
  if (_Container) _Tag = _Container->GetNewTag();
}

KELZEBObject::~KELZEBObject() = default;

ULONG KELZEBObject::AddRef(const char* iHolder) {
  if (iHolder) ++_TaggedRefs[iHolder];
  return AddRef();
}

ULONG KELZEBObject::Release(const char* iHolder) {
  if (iHolder) {
    auto it = _TaggedRefs.find(iHolder);
    if (it == _TaggedRefs.end()) {
      // A holder giving back a reference it never took.
      KELPYLNULL();
    } else if (--it->second == 0) {
      _TaggedRefs.erase(it);
    }
  }
  return Release();
}

int KELZEBObject::GetNbTaggedRefs(const char* iHolder) const {
  if (!iHolder) return 0;
  auto it = _TaggedRefs.find(iHolder);
  return it == _TaggedRefs.end() ? 0 : it->second;
}

int KELZEBObject::IsA(KELZEBObjectType) const { return 0; }

KELZEBObjectType KELZEBObject::GetType() const { return ZEBNoType; }

const char* KELZEBObject::GetTypeName() const { return ClassName(); }

void KELZEBObject::Dump(std::ostream* iStream) {
  if (!iStream) {
    KELPYLNULL();
    return;
  }
  *iStream << GetTypeName() << " Tag= " << _Tag;
  if (!_Name.empty()) *iStream << " Name= " << _Name;
  *iStream << "\n";
}
