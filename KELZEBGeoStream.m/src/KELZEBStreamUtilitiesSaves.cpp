// The compound-file save, the modeller debug save, and the exports and
// working forms reached through libraries loaded by name at first use.
#include <string>

#include "KELGeoFactory.h"
#include "KELIPYLObject.h"
#include "KELBody.h"
#include "KELPYLDynamic.h"
#include "KELPYLOutput.h"
#include "KELPYLStream.h"
#include "KELPYLnull.h"
#include "KELPath.h"
#include "KELStorage.h"
#include "KELTimes.h"
#include "KELUnicodeString.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBImportExportEntries.h"
#include "KELZEBStreamUtilities.h"
#include "KELZEBSysUndoRedoFnb.h"
#include "KELZEBSysUtilities.h"

namespace {
// The model bytes sit two levels down in the compound file: the root holds this storage, and the
// storage holds the stream named below.
const char16_t* const KELZEBStorageName = u"ZEBStorage";
const char16_t* const KELZEBStreamName = u"ZEBStream";
// Mode of every storage call of the save: create, and stream type 11 with
// mode byte 1 for the modeller stream on the storage stream.
constexpr int KELStorageMode = 1;
constexpr unsigned char KELStorageStreamMode = 1;
const char* const KELDefaultTabrySuffix = "Tabry";
// Labels both the body count and the object block of the debug save.
const char* const KELDebugSaveLabel = "PYLContainer";

bool KELDump() { return KELZEBSysUtilities::Is_ZEB_StreamDump_Activated(); }

// Traces a storage code's text; true for S_OK.
bool KELStorageCode(HRESULT iCode) {
  // The text is null for S_OK alone, so every other code is traced. This is stricter than
  // SUCCEEDED: S_FALSE counts as a failure here.
  if (const char* text = KELZEBStreamUtilities::GetStorageCodeText(iCode))
    KELPYLOutput::GetOut() << "traitement des erreurs \t" << text << "\n";
  return iCode == S_OK;
}

// An entry point of a library loaded by name, looked up once per process
// and kept, null included (function-local statics are initialised once,
// thread-safely).
void* KELLookUp(const char* iLibrary, const char* iEntry) {
  return KELPYLDynamic::Load(KELPYLDynamicEntry{iLibrary, iEntry, 0});
}

template <class Entry>
Entry KELAs(void* iAddress) {
  // Nothing checks the signature: Entry must match the function the library really exports under
  // that name. A null address stays null, which the callers test before calling.
  return reinterpret_cast<Entry>(iAddress);
}

// Each getter keeps its own static, so an entry that is not found disables one operation and
// leaves the others working.
KELZEBExportRepEntry KELExportTabry() {
  static const KELZEBExportRepEntry entry = KELAs<KELZEBExportRepEntry>(KELLookUp(KELZEBInteropLibrary, "ZEBExportAsTABRY"));
  return entry;
}
KELZEBExportRepEntry KELExportTabryWithMesh() {
  static const KELZEBExportRepEntry entry =
      KELAs<KELZEBExportRepEntry>(KELLookUp(KELZEBInteropLibrary, "ZEBExportAsTABRYWithMesh"));
  return entry;
}
KELZEBExportPartEntry KELExportPart() {
  static const KELZEBExportPartEntry entry = KELAs<KELZEBExportPartEntry>(KELLookUp(KELZEBInteropLibrary, "ZEBExportAsPart"));
  return entry;
}
KELZEBOpenDataEntry KELOpenData() {
  static const KELZEBOpenDataEntry entry =
      KELAs<KELZEBOpenDataEntry>(KELLookUp(KELZEBImportExportLibrary, "OpenDataForPYLReplay"));
  return entry;
}
KELZEBSaveDataEntry KELSaveData() {
  static const KELZEBSaveDataEntry entry =
      KELAs<KELZEBSaveDataEntry>(KELLookUp(KELZEBImportExportLibrary, "SaveDataForPYLReplay"));
  return entry;
}
}  // namespace

// The texts are string literals: the caller neither frees nor changes them. Null means there is
// nothing to report.
const char* KELZEBStreamUtilities::GetStorageCodeText(HRESULT iCode) {
  switch (iCode) {
    case S_OK: return nullptr;
    case STG_E_INVALIDFUNCTION: return "Invalide function STGM_SHARE_EXCLUSIVE non specifiee\n";
    case STG_E_FILENOTFOUND: return " Fichier DOcfile non trouve\n";
    case STG_E_TOOMANYOPENFILES: return "Trop de Fichiers ouverts\n";
    case STG_E_ACCESSDENIED: return " Acces denied\n";
    case STG_E_INSUFFICIENTMEMORY: return " stream was not created due to a lack of memory\n";
    case STG_E_INVALIDPOINTER: return " Pointeur sur le stream non valide \n";
    case STG_E_FILEALREADYEXISTS: return " Fichier existant deja sous ce nom Est ce bien un composite\n";
    case STG_E_INVALIDPARAMETER: return " One of the parameters was invalid.\n";
    case STG_E_INVALIDNAME: return "Nom de Stream non valide\n";
    case STG_E_INVALIDFLAG: return " flags non valides\n";
    case STG_E_REVERTED: return " Object invalidated by a revert operation above it in the transaction tree.\n";
    case STG_E_OLDFORMAT: return " Storage object being opened was created by the Beta 1 storage provider\n";
    case STG_E_OLDDLL: return "DLL being used to open this storage is a version prior to the one used to create it.\n";
    case S_FALSE: return " Echec \n";
    default: return " Erreur non reconnue\n";
  }
}

// Copies the finished model bytes into one stream of a compound file. The result is true only if
// the write, the stream's close and both commits all return S_OK.
bool KELZEBStreamUtilities::SaveAsKEL3DShape(KELZEBGeoContainer* iContainer, const char* iPath) {
  // Nothing to save is no saved model: no file is made.
  if (!iContainer || !iPath) {
    KELPYLNULL();
    return false;
  }
  // The model file is built in memory (its header is patched at the end)
  // before the compound file is opened: a model that cannot be written
  // leaves the file as it was.
  KELPYLStream model(nullptr, KELPYLStreamWrite, KELStorageStreamMode);
  if (!WriteZEBFile(iContainer, &model, nullptr, false, false)) return false;
  KELStorage* root = nullptr;
  if (!KELStorageCode(KELStorage::OpenRootStg(iPath, KELStorageMode, root, KELStorageShareExclusive)) || !root) {
    KELPYLNULL();
    return false;
  }
  bool written = false;
  KELStorage* storage = nullptr;
  KELStream* stream = nullptr;
  // The chain stops at the first failure, so storage may be set while stream is still null. The
  // cleanup below therefore tests each pointer by itself.
  if (KELStorageCode(root->OpenStorage(KELZEBStorageName, KELStorageMode, storage)) && storage &&
      KELStorageCode(storage->OpenStream(KELZEBStreamName, KELStorageMode, stream)) && stream) {
    KELStreamStat stat;
    // The statistics are not read; the call only has to succeed before anything is written.
    if (KELStorageCode(stream->Stat(stat, 1))) {
      const KELMathStreamImpl* bytes = model.GetImpl();
      written = KELStorageCode(stream->Write(bytes->GetData(), bytes->GetLength()));
    } else {
      KELPYLNULL();
    }
  } else {
    KELPYLNULL();
  }
  if (stream) {
    // The call stands left of && so that it runs even when written is already false; swapped, a
    // failed write would skip the close. The commits below follow the same pattern.
    written = KELStorageCode(stream->Close(0)) && written;
    stream->Release();
  }
  // Closing goes from the inside out: stream, then storage, then root, each child being released
  // before its parent.
  if (storage) {
    written = KELStorageCode(storage->Commit()) && written;
    storage->Close(0);
    storage->Release();
  }
  // A good commit cannot turn an earlier failure into success, because written is still part of
  // the condition.
  written = KELStorageCode(root->Commit()) && written;
  root->Close(0);
  root->Release();
  return written;
}

// Writes only the factory's modeller bodies, without the names, attributes or other model data of
// the container.
bool KELZEBStreamUtilities::SaveAsNPYL(KELZEBGeoContainer* iContainer, const char* iPath) {
  if (!iContainer || !iPath) return false;
  KELGeoFactory* factory = iContainer->GetGeoFactory();
  if (!factory) {
    KELPYLNULL();
    return false;
  }
  KELPYLOutput::GetOut() << "Writing  the  model \n" << "\n";
  std::vector<KELBody*> bodies;
  factory->GetBodies(bodies);
  // The writer takes an array of base pointers. Converting element by element lets the compiler
  // adjust each pointer, which a cast of the whole body array would not do.
  std::vector<KELIPYLObject*> objects(bodies.begin(), bodies.end());
  KELPYLStream file(iPath, KELPYLStreamWrite, 0);
  const unsigned int count = static_cast<unsigned int>(objects.size());
  // The count goes out even when it is 0, so a factory without bodies gives a file holding the
  // count and no object block.
  file.WriteULong(count, KELDebugSaveLabel);
  if (count != 0) {
    // The session setting picks the geometry version of the block; without it the fixed default
    // version is used.
    const int version = KELZEBSysUtilities::Is_ZEB_CurrentGeoStreamVersion_Activated() ? KELPYLGeometryVersionCurrent
                                                                                       : KELPYLGeometryVersion;
    if (FAILED(file.WriteGeometryWz2(objects.data(), count, KELDebugSaveLabel, version))) return false;
  }
  return file.Flush();
}

bool KELZEBStreamUtilities::SaveAsTABRY(KELZEBGeoContainer*, KEL3DRep* iRep, const char* iPath) {
  // A null entry gives false without a call; otherwise any nonzero return is success. The
  // const_cast is there because the entry's type takes a plain char*.
  KELZEBExportRepEntry entry = KELExportTabry();
  return entry && entry(iRep, const_cast<char*>(iPath)) != 0;
}

bool KELZEBStreamUtilities::SaveAsTABRYWithMesh(KELZEBGeoContainer*, KEL3DRep* iRep, const char* iPath) {
  KELZEBExportRepEntry entry = KELExportTabryWithMesh();
  return entry && entry(iRep, const_cast<char*>(iPath)) != 0;
}

// Unlike the two exports above, this one hands over the whole container and not a single
// representation.
bool KELZEBStreamUtilities::SaveAsKELPart(KELZEBGeoContainer* iContainer, const char* iPath) {
  KELZEBExportPartEntry entry = KELExportPart();
  return entry && entry(iContainer, const_cast<char*>(iPath)) != 0;
}

// Puts the suffix in place of the file name's extension and keeps the directory. OpenTabryFile and
// SaveTabryFile both go through here, so the same path and suffix lead both to the same file.
KELUnicodeString KELZEBStreamUtilities::GetTabryPath(const KELUnicodeString& iPath, const KELUnicodeString* iSuffix) {
  std::string directory;
  std::string file;
  // Splitting first keeps a dot in a directory name from passing for an extension: in "a.b/part"
  // only "part" is searched.
  KELSplitPath(iPath.ConvertToChar(), directory, file);
  KELUnicodeString name(file);
  // The suffix is given without its dot; a null or empty one falls back to the default.
  const KELUnicodeString suffix = (iSuffix && !iSuffix->IsEmpty()) ? *iSuffix : KELUnicodeString(KELDefaultTabrySuffix);
  // The last dot counts. For "part.rec" dot is 4 and the length 8, so the 3 characters from index
  // 5 are replaced, giving "part.Tabry"; "a.b.c" becomes "a.b.Tabry", and plain "part" becomes
  // "part.Tabry".
  const int dot = name.SearchSubString(".", KELUnicodeString::SearchFromEnd);
  // Without an extension the name gets one: the working form must never
  // take the record's own file.
  if (dot >= 0) name.ReplaceSubString(dot + 1, name.GetLengthInChar() - dot - 1, suffix);
  else name.Append(KELUnicodeString(".") + suffix);
  // The joined path is an array this method owns, and it must go back through delete[], not free.
  char* joined = KELMakePath(directory.c_str(), name.ConvertToChar().c_str());
  KELUnicodeString path(joined);
  delete[] joined;
  return path;
}

bool KELZEBStreamUtilities::OpenTabryFile(const KELUnicodeString& iPath, KELZEBPSContainer* iPSContainer,
                                          KELZEBSystem*& oSystem, KEL3DRep*& oRep, KELZEBImportExportDATA* iData,
                                          KEL3DViewpoint* iViewpoint, KELUnicodeString* iSuffix) {
  const KELUnicodeString path = GetTabryPath(iPath, iSuffix);
  // Undo recording stays off while the library fills the model. Nothing returns between here and
  // the activation below, so a new early exit would have to switch recording on again.
  KELZEBSysUndoRedoFnb::MementoDeactivation();
  if (KELDump()) {
    // The timer restarts only when tracing is on, as only the trace below reads it.
    KELResetTimes();
    KELPYLOutput::GetOut() << "\n" << "OpenTabryFile : New Unstream  begins" << "\n";
  }
  bool result = false;
  if (KELZEBOpenDataEntry entry = KELOpenData()) {
    // Exactly 1 is success here, whereas the save entry accepts any nonzero value: a return of 2
    // would fail this call but pass that one.
    result = entry(path, iPSContainer, oSystem, oRep, iData, iViewpoint) == 1;
    if (result && KELDump())
      KELPYLOutput::GetOut() << "OpenTabryFile : New Unstream  ends with OK" << "\n"
                             << "OpenTabryFile : CPU = " << KELGetTimes() << "\n" << "\n";
  }
  // Reached when the entry is missing or the load fails as well as on success.
  KELZEBSysUndoRedoFnb::MementoActivation();
  return result;
}

// Undo recording is left alone here, unlike in OpenTabryFile. A missing library or entry gives
// false.
bool KELZEBStreamUtilities::SaveTabryFile(const KELUnicodeString& iPath, KEL3DRep* iRep,
                                          KELZEBPSContainer* iPSContainer, KELZEBImportExportDATA* iData,
                                          KEL3DViewpoint* iViewpoint, KELPixelImage* iImage,
                                          KELUnicodeString* iSuffix) {
  const KELUnicodeString path = GetTabryPath(iPath, iSuffix);
  KELZEBSaveDataEntry entry = KELSaveData();
  return entry && entry(path, iRep, iPSContainer, iData, iViewpoint, iImage) != 0;
}
