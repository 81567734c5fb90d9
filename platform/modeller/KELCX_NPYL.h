// The modeller's debug recorder: a file of modeller objects written for a
// developer to look at a faulty body. GetDebug opens one; the caller deletes
// it, which closes the file.
#pragma once

#include <memory>
#include <string>
#include <vector>

class KELBody;
class KELIPYLObject;
class KELListPtrKELGeometry;
class KELPYLStream;

class KELCX_NPYL {
 public:
  // A recorder writing to the file named (iName, then iSecondName when not
  // empty) in the record directory; null while no record directory is set
  // (debug records are off), for an empty name or a file that cannot be
  // made.
  static KELCX_NPYL* GetDebug(const char* iName, const char* iSecondName, int iMode);
  // Debug records go to this directory; null or empty switches them off.
  static void SetRecordDirectory(const char* iDirectory);
  static const std::string& GetRecordDirectory();
  // Naming of later records, kept for the tools that set them: whether each
  // record should get a name of its own, and the prefix of such names. The
  // files are named as GetDebug is asked whatever they say.
  static void SetDifferentName(int iMode);
  static int GetDifferentName();
  static void SetPrefixeName(const char* iPrefix);
  static const std::string& GetPrefixeName();
  ~KELCX_NPYL();
  KELCX_NPYL(const KELCX_NPYL&) = delete;
  KELCX_NPYL& operator=(const KELCX_NPYL&) = delete;

  // Writes the body (and the second geometry when given) under the label;
  // the line dumper is the caller's and not used here. 0, or E_FAIL when
  // nothing could be written.
  int Save(KELBody* iBody, KELIPYLObject* iSecond, const char* iLabel, void* iLineDumper, int iMode);
  // Writes the geometries of the list (nulls skipped) under the label; the
  // line dumper is not used. 0, or E_FAIL when nothing could be written.
  int Save(const KELListPtrKELGeometry& iGeometries, const char* iLabel, void* iLineDumper, int iMode);
  // Writes the objects (nulls skipped); 0, or E_FAIL.
  int SaveObjects(const std::vector<KELIPYLObject*>& iObjects, int iMode);
  const std::string& GetPath() const { return _Path; }

 private:
  KELCX_NPYL(std::string iPath, std::unique_ptr<KELPYLStream> iStream);
  // One object block of the non-null objects under the label.
  int Write(const std::vector<KELIPYLObject*>& iObjects, const char* iLabel);
  std::string _Path;
  std::unique_ptr<KELPYLStream> _Stream;  // the open file
};
