/*
 * Maps storages and streams onto libgsf output and input objects. OpenRootStg makes or opens the
 * file; OpenStorage and OpenStream then hand out children, which count in their parent's
 * _OpenChildren until they end. That count orders the writing: streams are closed and sub-storages
 * committed before the storage that made them, up to the root, whose Commit also closes the file.
 * An object works in one direction only, since its implementation holds either a libgsf output or
 * a libgsf input.
 */
#include "KELStorage.h"

#include <gsf/gsf.h>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace {
// The longest element name a compound file directory entry holds.
constexpr size_t KELMaxElementName = 31;

void KELInitGsf() {
  // The flag makes gsf_init run once in the process, even when several threads open their first
  // root together.
  static std::once_flag once;
  std::call_once(once, [] { gsf_init(); });
}

// UTF-8 of a 16-bit name; false for a null, empty, overlong or unusable one.
bool KELElementName(const char16_t* iName, std::string& oName) {
  if (!iName) return false;
  size_t length = 0;
  while (iName[length] != 0) ++length;
  // Counted in 16-bit units without the ending zero: 31 pass, 32 are refused.
  if (length == 0 || length > KELMaxElementName) return false;
  for (size_t i = 0; i < length; ++i)
    if (iName[i] < 0x20 || iName[i] == u'/' || iName[i] == u'\\' || iName[i] == u':' || iName[i] == u'!')
      return false;
  gchar* utf8 = g_utf16_to_utf8(reinterpret_cast<const gunichar2*>(iName), static_cast<glong>(length), nullptr,
                                nullptr, nullptr);
  // Text that is not valid UTF-16, such as a lone surrogate, gives null. Otherwise the buffer is
  // ours, hence the g_free once it is copied.
  if (!utf8) return false;
  oName = utf8;
  g_free(utf8);
  return true;
}
// Why a child cannot be opened, before looking: its name or a storage
// that is done.
HRESULT KELChildName(const char16_t* iName, bool iDone, std::string& oName) {
  // The name is judged before the state, so a bad name on a finished storage still answers
  // STG_E_INVALIDNAME.
  if (!KELElementName(iName, oName)) return iName ? STG_E_INVALIDNAME : STG_E_INVALIDPOINTER;
  return iDone ? STG_E_REVERTED : S_OK;
}

// A child that libgsf did not give: none could be made, or none is there.
HRESULT KELNoChild(int iMode) { return iMode == KELStorageCreate ? STG_E_INSUFFICIENTMEMORY : STG_E_FILENOTFOUND; }
}  // namespace

// One storage: a directory of a compound file being written, or of one
// being read.
struct KELStorageImpl {
  GsfOutput* _Sink = nullptr;    // the root's file, written
  GsfOutfile* _Out = nullptr;    // written directory
  GsfInfile* _In = nullptr;      // read directory
  bool _Done = false;            // committed or closed
  int _OpenChildren = 0;         // streams and storages made here, not yet ended

  // The directory goes before its sink, because closing it still writes into the sink. This also
  // runs when OpenRootStg fails, where a sink may exist without a directory.
  ~KELStorageImpl() {
    if (_Out) {
      if (!gsf_output_is_closed(GSF_OUTPUT(_Out))) gsf_output_close(GSF_OUTPUT(_Out));
      g_object_unref(_Out);
    }
    if (_Sink) {
      if (!gsf_output_is_closed(_Sink)) gsf_output_close(_Sink);
      g_object_unref(_Sink);
    }
    if (_In) g_object_unref(_In);
  }
};

struct KELStreamImpl {
  GsfOutput* _Out = nullptr;  // written stream
  GsfInput* _In = nullptr;    // read stream
  std::string _Name;
  bool _Closed = false;

  ~KELStreamImpl() {
    if (_Out) {
      if (!gsf_output_is_closed(_Out)) gsf_output_close(_Out);
      g_object_unref(_Out);
    }
    if (_In) g_object_unref(_In);
  }
};

// ---- streams ----

KELStream::KELStream(KELStorage* iParent, KELStreamImpl* iImpl) : _Parent(iParent), _Impl(iImpl) {
  _Parent->AddRef();
  ++_Parent->_Impl->_OpenChildren;
}

// The parent is released last: Close lowers its child count, so it must still be alive, and this
// release may be the one that ends it.
KELStream::~KELStream() {
  Close(0);
  delete _Impl;
  _Parent->Release();
}

HRESULT KELStream::Write(const void* iData, uint64_t iSize, uint64_t* oWritten) {
  if (oWritten) *oWritten = 0;
  if (_Impl->_Closed) return STG_E_REVERTED;
  if (!_Impl->_Out) return STG_E_ACCESSDENIED;
  if (!iData && iSize != 0) return STG_E_INVALIDPOINTER;
  if (iSize != 0 && !gsf_output_write(_Impl->_Out, iSize, static_cast<const guint8*>(iData)))
    return STG_E_WRITEFAULT;
  if (oWritten) *oWritten = iSize;
  return S_OK;
}

HRESULT KELStream::Read(void* oData, uint64_t iSize, uint64_t* oRead) {
  if (oRead) *oRead = 0;
  if (_Impl->_Closed) return STG_E_REVERTED;
  if (!_Impl->_In) return STG_E_ACCESSDENIED;
  if (!oData && iSize != 0) return STG_E_INVALIDPOINTER;
  const gsf_off_t left = gsf_input_remaining(_Impl->_In);
  // Clamps the request to what is left: with 10 bytes left, asking for 64 reads 10 and the next
  // call reads 0, both with S_OK.
  const uint64_t count = left < 0 ? 0 : std::min<uint64_t>(iSize, static_cast<uint64_t>(left));
  if (count != 0 && !gsf_input_read(_Impl->_In, count, static_cast<guint8*>(oData))) return STG_E_READFAULT;
  if (oRead) *oRead = count;
  return S_OK;
}

HRESULT KELStream::Stat(KELStreamStat& oStat, int iFlag) {
  oStat = KELStreamStat();
  if (_Impl->_Closed) return STG_E_REVERTED;
  // OpenStream builds a stream only with one of the two set, so a null _Out means that _In is
  // there.
  const gsf_off_t size = _Impl->_Out ? gsf_output_size(_Impl->_Out) : gsf_input_size(_Impl->_In);
  oStat._Size = size < 0 ? 0 : static_cast<uint64_t>(size);
  if (iFlag == 1) oStat._Name = _Impl->_Name;
  return S_OK;
}

HRESULT KELStream::Close(int) {
  if (_Impl->_Closed) return S_OK;
  // Set before libgsf closes, so that the parent's count drops once whatever the outcome. A write
  // failure is told by this call only; a repeated Close gives S_OK.
  _Impl->_Closed = true;
  --_Parent->_Impl->_OpenChildren;
  if (_Impl->_Out && !gsf_output_close(_Impl->_Out)) return STG_E_WRITEFAULT;
  return S_OK;
}

// ---- storages ----

KELStorage::KELStorage(KELStorage* iParent, KELStorageImpl* iImpl) : _Parent(iParent), _Impl(iImpl) {
  if (_Parent) {
    _Parent->AddRef();
    ++_Parent->_Impl->_OpenChildren;
  }
}

// Children hold references on this storage, so none is left by now and Close commits a written
// storage that has not ended yet.
KELStorage::~KELStorage() {
  Close(0);
  delete _Impl;
  if (_Parent) _Parent->Release();
}

HRESULT KELStorage::OpenRootStg(const char* iPath, int iMode, KELStorage*& oRoot, int iShare) {
  oRoot = nullptr;
  if (!iPath || !*iPath) return STG_E_INVALIDPOINTER;
  if (iMode != KELStorageRead && iMode != KELStorageCreate) return STG_E_INVALIDFLAG;
  if (iShare != KELStorageShareExclusive) return STG_E_INVALIDFUNCTION;
  KELInitGsf();
  KELStorageImpl* impl = new KELStorageImpl();
  GError* error = nullptr;
  HRESULT result = S_OK;
  if (iMode == KELStorageCreate) {
    impl->_Sink = gsf_output_stdio_new(iPath, &error);
    // The sink already belongs to impl, so if no directory can be made, the delete below closes
    // and releases it.
    if (impl->_Sink) impl->_Out = gsf_outfile_msole_new(impl->_Sink);
    if (!impl->_Out) result = STG_E_ACCESSDENIED;
  } else {
    GsfInput* input = gsf_input_stdio_new(iPath, &error);
    if (!input) {
      result = STG_E_FILENOTFOUND;
    } else {
      // GLib wants the error pointer to be null before it is passed to another call.
      if (error) g_clear_error(&error);
      impl->_In = gsf_infile_msole_new(input, &error);
      g_object_unref(input);
      if (!impl->_In) result = STG_E_OLDFORMAT;
    }
  }
  if (error) g_error_free(error);
  if (FAILED(result)) {
    delete impl;
    return result;
  }
  oRoot = new KELStorage(nullptr, impl);
  return S_OK;
}

HRESULT KELStorage::OpenStorage(const char16_t* iName, int iMode, KELStorage*& oStorage) {
  oStorage = nullptr;
  std::string name;
  if (const HRESULT refused = KELChildName(iName, _Impl->_Done, name); FAILED(refused)) return refused;
  KELStorageImpl* impl = new KELStorageImpl();
  // The mode must match the way this storage was opened; a mismatch ends in STG_E_INVALIDFLAG.
  if (iMode == KELStorageCreate && _Impl->_Out) {
    GsfOutput* child = gsf_outfile_new_child(_Impl->_Out, name.c_str(), TRUE);
    impl->_Out = child ? GSF_OUTFILE(child) : nullptr;
  } else if (iMode == KELStorageRead && _Impl->_In) {
    GsfInput* child = gsf_infile_child_by_name(_Impl->_In, name.c_str());
    // libgsf can give a stream as a GsfInfile too, with a negative child count, so the type alone
    // does not prove a directory. An empty directory has count 0 and passes; a stream is
    // unreferenced and answered as not found.
    if (child && GSF_IS_INFILE(child) && gsf_infile_num_children(GSF_INFILE(child)) >= 0) impl->_In = GSF_INFILE(child);
    else if (child) g_object_unref(child);
  } else {
    delete impl;
    return STG_E_INVALIDFLAG;
  }
  if (!impl->_Out && !impl->_In) {
    delete impl;
    return KELNoChild(iMode);
  }
  oStorage = new KELStorage(this, impl);
  return S_OK;
}

HRESULT KELStorage::OpenStream(const char16_t* iName, int iMode, KELStream*& oStream) {
  oStream = nullptr;
  std::string name;
  if (const HRESULT refused = KELChildName(iName, _Impl->_Done, name); FAILED(refused)) return refused;
  KELStreamImpl* impl = new KELStreamImpl();
  impl->_Name = name;
  if (iMode == KELStorageCreate && _Impl->_Out) {
    impl->_Out = gsf_outfile_new_child(_Impl->_Out, name.c_str(), FALSE);
  } else if (iMode == KELStorageRead && _Impl->_In) {
    GsfInput* child = gsf_infile_child_by_name(_Impl->_In, name.c_str());
    // A directory is no stream.
    if (child && GSF_IS_INFILE(child) && gsf_infile_num_children(GSF_INFILE(child)) >= 0) g_object_unref(child);
    else impl->_In = child;
  } else {
    delete impl;
    return STG_E_INVALIDFLAG;
  }
  if (!impl->_Out && !impl->_In) {
    delete impl;
    return KELNoChild(iMode);
  }
  oStream = new KELStream(this, impl);
  return S_OK;
}

HRESULT KELStorage::GetChildNames(std::vector<std::string>& oNames) const {
  oNames.clear();
  if (_Impl->_Done) return STG_E_REVERTED;
  if (!_Impl->_In) return STG_E_ACCESSDENIED;
  const int count = gsf_infile_num_children(_Impl->_In);
  for (int i = 0; i < count; ++i)
    if (const char* name = gsf_infile_name_by_index(_Impl->_In, i)) oNames.emplace_back(name);
  return S_OK;
}

HRESULT KELStorage::Commit() {
  if (_Impl->_Done) return STG_E_REVERTED;
  // A storage opened to read is not marked done here, so it stays usable until Close.
  if (!_Impl->_Out) return S_OK;
  // A child still open would be cut off: its bytes are not final yet.
  if (_Impl->_OpenChildren != 0) return STG_E_INVALIDFUNCTION;
  // Marked before the closes, so a failed write is not tried again: a second Commit answers
  // STG_E_REVERTED. The parent's count drops here, which lets the parent commit in turn.
  _Impl->_Done = true;
  if (_Parent) --_Parent->_Impl->_OpenChildren;
  // Both closes are tried even if the first fails, as the sink's close stands left of the &&
  // below. A sub-storage has no sink and closes its directory only.
  bool written = gsf_output_close(GSF_OUTPUT(_Impl->_Out));
  // The compound file may close its sink itself.
  if (_Impl->_Sink && !gsf_output_is_closed(_Impl->_Sink)) written = gsf_output_close(_Impl->_Sink) && written;
  return written ? S_OK : STG_E_WRITEFAULT;
}

// With a child still open, a written storage is only marked done; its directory is closed later,
// when KELStorageImpl is destroyed.
HRESULT KELStorage::Close(int) {
  if (_Impl->_Done) return S_OK;
  if (_Impl->_Out && _Impl->_OpenChildren == 0) return Commit();
  // Abandoned with open children, or opened to read: nothing to write.
  _Impl->_Done = true;
  if (_Parent) --_Parent->_Impl->_OpenChildren;
  return S_OK;
}
