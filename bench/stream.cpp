// Container stream: writing and reading models of about 1, 10 and 100 MB
// (many doubles as small records, a few bodies of many boxes) in memory and
// through a file, against memcpy and fwrite/fread of the same byte count in
// the same run. Prints MB/s and the time ratios after the run. The bodies
// alone also against OCCT's binary B-rep format writing and reading the same
// shapes, and the peak memory a read of the largest model file adds.
#include <benchmark/benchmark.h>

#include <BRep_Builder.hxx>
#include <BinTools.hxx>
#include <TopoDS_Compound.hxx>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "KELBenchTimes.h"
#include "KELBody.h"
#include "KELGeoFactory.h"
#include "KELMathStreamImpl.h"
#include "KELModellerFixtures.h"
#include "KELOcctBridge.h"
#include "KELOcctCellMap.h"
#include "KELPYLStream.h"
#include "KELZEBComponent.h"
#include "KELZEBDouble.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoStream.h"
#include "KELZEBGeoUtilities.h"
#include "KELZEBStreamArea.h"
#include "KELZEBStreamUtilities.h"

namespace {
constexpr double kMB = 1e6;
// Half a megabyte each: on this stream a box of a body takes about 10.5 kB
// and a double about 48 bytes. A body holds at most about 5 MB.
constexpr int64_t kBoxesPerMB = 47;
constexpr int64_t kDoublesPerMB = 10400;
constexpr int64_t kBoxesPerBody = 500;

// A model of about iMegabytes: half of it doubles in one component, half
// bodies of up to kBoxesPerBody boxes; its bytes written once.
struct Model {
  // iBodiesOnly: the bodies' half alone (no doubles), and the same bodies as
  // one OCCT compound with its binary B-rep bytes.
  explicit Model(int64_t iMegabytes, bool iBodiesOnly = false) {
    _Container = KELZEBGeoContainer::CreateContainer(nullptr);
    KELGeoFactory* factory = _Container->GetGeoFactory();
    for (int64_t left = iMegabytes * kBoxesPerMB; left > 0; left -= kBoxesPerBody) {
      KELBody* body = factory->CreateBody(1, "Unknown");
      const int64_t boxes = std::min(left, kBoxesPerBody);
      for (int64_t i = 0; i < boxes; ++i) KELFixtures::AddBox(body, 2.0 * double(i), 0.0, 0.0, 1.0);
      body->Completed(true, "", 0);
      KELZEBGeoUtilities::CreateZEBBody(_Container, body, nullptr, nullptr, nullptr);
      if (iBodiesOnly) {
        KELOcctCellMap map;
        _Shapes.push_back(KELOcctBridge::ToShape(body, map));
      }
    }
    if (iBodiesOnly) {
      BRep_Builder builder;
      builder.MakeCompound(_Compound);
      for (const TopoDS_Shape& shape : _Shapes) builder.Add(_Compound, shape);
      std::ostringstream out;
      BinTools::Write(_Compound, out);
      _BinTools = out.str();
    }
    if (!iBodiesOnly) {
      KELZEBComponent* values = KELZEBComponent::Create(_Container);
      _Container->AddSystem(values, 0);
      values->Release();
      for (int64_t i = 0, n = iMegabytes * kDoublesPerMB; i < n; ++i) {
        KELZEBDouble* value = KELZEBDouble::Create(_Container);
        value->SetValue(0.5 * double(i));
        values->AddAtomW(value, nullptr);
        value->Release();
      }
    }
    KELPYLStream out(nullptr, KELPYLStreamWrite);
    KELZEBGeoStream stream(&out);
    if (_Container->Stream(&stream, 0) == S_OK) {
      const KELMathStreamImpl* impl = out.GetImpl();
      _Bytes.assign(impl->GetData(), impl->GetData() + impl->GetLength());
    }
  }
  ~Model() { _Container->Release(); }
  Model(const Model&) = delete;
  Model& operator=(const Model&) = delete;

  KELZEBGeoContainer* _Container;
  std::vector<unsigned char> _Bytes;
  std::vector<TopoDS_Shape> _Shapes;
  TopoDS_Compound _Compound;
  std::string _BinTools;
};

// Built once per size and kept for the whole run; released by main while
// the object layer's session still stands (not at exit, after it).
std::map<int64_t, std::unique_ptr<Model>>& Models() {
  static std::map<int64_t, std::unique_ptr<Model>> models;
  return models;
}

Model& ModelOf(int64_t iMegabytes) {
  std::unique_ptr<Model>& model = Models()[iMegabytes];
  if (!model) model = std::make_unique<Model>(iMegabytes);
  return *model;
}

// The bodies alone, with their OCCT shapes; kept under negative sizes.
Model& BodiesOf(int64_t iMegabytes) {
  std::unique_ptr<Model>& model = Models()[-iMegabytes];
  if (!model) model = std::make_unique<Model>(iMegabytes, true);
  return *model;
}

// The file of this process; a fixed name with the process id.
const std::string& FilePath() {
  static const std::string path = "/tmp/kel_bench_stream." + std::to_string(getpid()) + ".bin";
  return path;
}

// Same path written and removed by every benchmark.
struct FileGuard {
  ~FileGuard() { std::remove(FilePath().c_str()); }
};

bool Check(benchmark::State& state, const Model& iModel) {
  if (iModel._Bytes.empty()) {
    state.SkipWithError("the model did not stream");
    return false;
  }
  return true;
}

void Finish(benchmark::State& state, const Model& iModel) {
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(iModel._Bytes.size()));
  state.counters["bytes"] = double(iModel._Bytes.size());
}

void WriteToMemory(benchmark::State& state, Model& iModel) {
  if (!Check(state, iModel)) return;
  for (auto _ : state) {
    KELPYLStream out(nullptr, KELPYLStreamWrite);
    KELZEBGeoStream stream(&out);
    if (iModel._Container->Stream(&stream, 0) != S_OK) {
      state.SkipWithError("write failed");
      break;
    }
    benchmark::DoNotOptimize(out.GetImpl()->GetData());
  }
  Finish(state, iModel);
}

void WriteMemory(benchmark::State& state) { WriteToMemory(state, ModelOf(state.range(0))); }

// Reads into a new container each time; releasing it is not timed.
template <typename MakeStream>
void ReadWith(benchmark::State& state, Model& iModel, MakeStream iMake) {
  for (auto _ : state) {
    KELZEBGeoContainer* target = KELZEBGeoContainer::CreateContainer(nullptr, nullptr);
    {
      KELPYLStream in = iMake();
      KELZEBGeoStream stream(&in);
      if (target->UnStream(&stream, 0, 0) != S_OK) {
        state.SkipWithError("read failed");
        target->Release();
        break;
      }
    }
    state.PauseTiming();
    target->Release();
    state.ResumeTiming();
  }
  Finish(state, iModel);
}

void ReadMemory(benchmark::State& state) {
  Model& model = ModelOf(state.range(0));
  if (!Check(state, model)) return;
  ReadWith(state, model, [&] { return KELPYLStream(model._Bytes.data(), model._Bytes.size()); });
}

void WriteFile(benchmark::State& state) {
  Model& model = ModelOf(state.range(0));
  if (!Check(state, model)) return;
  FileGuard file;
  for (auto _ : state) {
    KELPYLStream out(FilePath().c_str(), KELPYLStreamWrite);
    KELZEBGeoStream stream(&out);
    if (model._Container->Stream(&stream, 0) != S_OK) {
      state.SkipWithError("write failed");
      break;
    }
  }
  Finish(state, model);
}

bool Save(const std::vector<unsigned char>& iBytes) {
  FILE* file = std::fopen(FilePath().c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(iBytes.data(), 1, iBytes.size(), file) == iBytes.size();
  return std::fclose(file) == 0 && written;
}

// The model's bytes on the file before a read of it.
bool Saved(benchmark::State& state, const Model& iModel) {
  if (!Check(state, iModel)) return false;
  if (Save(iModel._Bytes)) return true;
  state.SkipWithError("cannot write the file");
  return false;
}

void ReadFile(benchmark::State& state) {
  Model& model = ModelOf(state.range(0));
  FileGuard file;
  if (!Saved(state, model)) return;
  ReadWith(state, model, [] { return KELPYLStream(FilePath().c_str(), KELPYLStreamRead); });
}

// Every record of the model's bytes read through the stream's byte layer,
// value by value, without building anything: what the stream alone costs
// of a read (the rest of ReadMemory is making the objects). The payload
// of each record kind as the writers lay it out.
bool WalkRecords(KELMathStreamImpl& ioIn, double& ioSum) {
  uint64_t count = 0;
  auto doubles = [&](uint64_t iCount) {
    for (uint64_t i = 0; i < iCount; ++i) {
      double value = 0.0;
      if (!ioIn.GetDouble(value)) return false;
      ioSum += value;
    }
    return true;
  };
  auto words = [&](uint64_t iCount, uint64_t iSize) {
    for (uint64_t i = 0; i < iCount; ++i) {
      uint64_t wide = 0;
      uint32_t value = 0;
      if (!(iSize == 8 ? ioIn.GetU64(wide) : ioIn.GetU32(value))) return false;
      ioSum += double((wide ^ value) & 0xff);
    }
    return true;
  };
  std::vector<unsigned char> bytes;
  auto raw = [&](uint64_t iCount) {
    if (!ioIn.CheckCount(iCount, 1)) return false;
    bytes.resize(iCount);
    return iCount == 0 || ioIn.ReadBytes(bytes.data(), iCount);
  };
  while (ioIn.GetRemaining() > 0) {
    uint8_t kind = 0;
    uint16_t label = 0;
    uint32_t count32 = 0;
    uint16_t small = 0;
    if (!ioIn.GetU8(kind) || !ioIn.GetU16(label) || !raw(label)) return false;
    bool ok = true;
    switch (kind) {
      case KELMathRecord::Boolean:
      case KELMathRecord::Char: ok = raw(1); break;
      case KELMathRecord::Short: ok = ioIn.GetU16(small); break;
      case KELMathRecord::Long:
      case KELMathRecord::ULong:
      case KELMathRecord::Float: ok = words(1, 4); break;
      case KELMathRecord::UInt64: ok = words(1, 8); break;
      case KELMathRecord::Double: ok = doubles(1); break;
      case KELMathRecord::CharArray: ok = ioIn.GetU64(count) && raw(count); break;
      case KELMathRecord::DoubleArray: ok = ioIn.GetU32(count32) && ioIn.CheckCount(count32, 8) && doubles(count32); break;
      case KELMathRecord::LongArray: ok = ioIn.GetU32(count32) && ioIn.CheckCount(count32, 4) && words(count32, 4); break;
      case KELMathRecord::String: ok = ioIn.GetU32(count32) && raw(count32); break;
      case KELMathRecord::Point:
      case KELMathRecord::Vector: ok = doubles(3); break;
      case KELMathRecord::Point2D:
      case KELMathRecord::Vector2D: ok = doubles(2); break;
      case KELMathRecord::Plane:
      case KELMathRecord::Matrix3x3: ok = doubles(9); break;
      case KELMathRecord::Axis:
      case KELMathRecord::Transformation: ok = doubles(12); break;
      case KELMathRecord::Transformation2D: ok = doubles(6); break;
      case KELMathRecord::Header: ok = ioIn.GetU16(small) && ioIn.GetU64(count); break;
      case KELMathRecord::Geometry: ok = words(4, 4); break;  // version, scale, objects, roots
      default: ok = false;
    }
    if (!ok) return false;
  }
  return !ioIn.IsFailed();
}

void ReadRecords(benchmark::State& state) {
  Model& model = ModelOf(state.range(0));
  if (!Check(state, model)) return;
  for (auto _ : state) {
    KELMathStreamImpl in(model._Bytes.data(), model._Bytes.size());
    double sum = 0.0;
    if (!WalkRecords(in, sum)) {
      state.SkipWithError("a record did not read");
      break;
    }
    benchmark::DoNotOptimize(sum);
  }
  Finish(state, model);
}

void Memcpy(benchmark::State& state) {
  Model& model = ModelOf(state.range(0));
  if (!Check(state, model)) return;
  // Touched beforehand so that page faults are not counted.
  std::vector<unsigned char> target(model._Bytes.size(), 1);
  for (auto _ : state) {
    std::memcpy(target.data(), model._Bytes.data(), model._Bytes.size());
    benchmark::ClobberMemory();
  }
  Finish(state, model);
}

void Fwrite(benchmark::State& state) {
  Model& model = ModelOf(state.range(0));
  if (!Check(state, model)) return;
  FileGuard file;
  for (auto _ : state)
    if (!Save(model._Bytes)) {
      state.SkipWithError("fwrite failed");
      break;
    }
  Finish(state, model);
}

void Fread(benchmark::State& state) {
  Model& model = ModelOf(state.range(0));
  FileGuard file;
  if (!Saved(state, model)) return;
  std::vector<unsigned char> target(model._Bytes.size(), 1);
  for (auto _ : state) {
    FILE* in = std::fopen(FilePath().c_str(), "rb");
    if (!in || std::fread(target.data(), 1, target.size(), in) != target.size()) state.SkipWithError("fread failed");
    if (in) std::fclose(in);
    benchmark::ClobberMemory();
  }
  Finish(state, model);
}

// The same shapes written and read by the container stream and by OCCT's
// binary B-rep format, both in memory.
void BodiesWrite(benchmark::State& state) { WriteToMemory(state, BodiesOf(state.range(0))); }

void BodiesRead(benchmark::State& state) {
  Model& model = BodiesOf(state.range(0));
  if (!Check(state, model)) return;
  ReadWith(state, model, [&] { return KELPYLStream(model._Bytes.data(), model._Bytes.size()); });
}

void BinToolsWrite(benchmark::State& state) {
  Model& model = BodiesOf(state.range(0));
  for (auto _ : state) {
    std::ostringstream out;
    BinTools::Write(model._Compound, out);
    benchmark::DoNotOptimize(out.tellp());
  }
  state.counters["bytes"] = double(model._BinTools.size());
}

void BinToolsRead(benchmark::State& state) {
  Model& model = BodiesOf(state.range(0));
  for (auto _ : state) {
    std::istringstream in(model._BinTools);
    TopoDS_Shape shape;
    BinTools::Read(shape, in);
    if (shape.IsNull()) {
      state.SkipWithError("BinTools read nothing");
      break;
    }
    state.PauseTiming();
    shape.Nullify();
    state.ResumeTiming();
  }
  state.counters["bytes"] = double(model._BinTools.size());
}

// The saves of whole models: a model file (header and container stream), a
// memory area of the same bytes, and the compound file holding it.
void SaveModelFile(benchmark::State& state) {
  Model& model = ModelOf(state.range(0));
  if (!Check(state, model)) return;
  FileGuard file;
  for (auto _ : state)
    if (!KELZEBStreamUtilities::WriteZEBFile(model._Container, FilePath().c_str())) {
      state.SkipWithError("model file not written");
      break;
    }
  Finish(state, model);
}

void SaveArea(benchmark::State& state) {
  Model& model = ModelOf(state.range(0));
  if (!Check(state, model)) return;
  for (auto _ : state) {
    KELZEBStreamArea* area = nullptr;
    if (!KELZEBStreamUtilities::Stream(model._Container, area, nullptr, false, false)) {
      state.SkipWithError("memory area not written");
      break;
    }
    state.PauseTiming();
    delete area;
    state.ResumeTiming();
  }
  Finish(state, model);
}

void SaveCompound(benchmark::State& state) {
  Model& model = ModelOf(state.range(0));
  if (!Check(state, model)) return;
  FileGuard file;
  for (auto _ : state)
    if (!KELZEBStreamUtilities::SaveAsKEL3DShape(model._Container, FilePath().c_str())) {
      state.SkipWithError("compound file not written");
      break;
    }
  Finish(state, model);
}

// Refusals of memory areas that cannot be a model: iMiB MiB of zeros, and a
// good model head (an empty model's, up to its object count) claiming 2^27
// objects followed by iMiB MiB of zeros. Each reports the rise of the process's peak
// memory during its run (they run first, before any model is built) and its
// time against a memcpy of the same bytes timed in the same run.
constexpr uint32_t kClaimedObjects = uint32_t{1} << 27;
std::map<std::string, std::pair<double, double>>& Refusals() {  // MiB of peak rise, time / memcpy
  static std::map<std::string, std::pair<double, double>> refusals;
  return refusals;
}

double PeakMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_maxrss) / 1024.0;  // kB on this system
}

std::vector<unsigned char> RefusedInput(bool iGoodHead, int64_t iMiB) {
  std::vector<unsigned char> bytes;
  if (iGoodHead) {
    KELZEBGeoContainer* model = KELZEBGeoContainer::CreateContainer(nullptr);
    KELPYLStream out(nullptr, KELPYLStreamWrite);
    KELZEBStreamUtilities::WriteZEBFile(model, &out, nullptr, false, false);
    model->Release();
    const std::string text(reinterpret_cast<const char*>(out.GetImpl()->GetData()), out.GetImpl()->GetLength());
    const std::string label = "PYLObjectInInputNumber";
    const size_t at = text.find(label);
    if (at != std::string::npos) {
      bytes.assign(text.begin(), text.begin() + static_cast<long>(at + label.size()));
      for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<unsigned char>(kClaimedObjects >> (8 * i)));
    }
  }
  bytes.resize(bytes.size() + (static_cast<size_t>(iMiB) << 20), 0);
  // The header's length word (after its 16-byte label record and 2-byte
  // version) counts what follows the 26-byte header.
  if (iGoodHead) {
    const uint64_t length = bytes.size() - 26;
    std::memcpy(bytes.data() + 18, &length, 8);
  }
  return bytes;
}

void Refuse(benchmark::State& state, const char* iName, bool iGoodHead) {
  std::vector<unsigned char> bytes = RefusedInput(iGoodHead, state.range(0));
  std::vector<unsigned char> copy(bytes.size(), 1);
  const auto start = std::chrono::steady_clock::now();
  std::memcpy(copy.data(), bytes.data(), bytes.size());
  benchmark::ClobberMemory();
  const double memcpyMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  copy = {};
  const double peak = PeakMiB();
  double totalMs = 0.0;
  for (auto _ : state) {
    const auto begin = std::chrono::steady_clock::now();
    KELZEBStreamArea area(bytes.data(), static_cast<unsigned int>(bytes.size()));
    KELZEBGeoContainer* read = nullptr;
    if (KELZEBStreamUtilities::UnStream(read, &area, nullptr, false)) {
      state.SkipWithError("the input was read as a model");
      if (read) read->Release();
      break;
    }
    totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
  }
  const double rise = PeakMiB() - peak;
  const double ratio = memcpyMs > 0.0 && state.iterations() > 0 ? totalMs / double(state.iterations()) / memcpyMs : 0.0;
  state.counters["peakMiB"] = rise;
  state.counters["/memcpy"] = ratio;
  Refusals()[std::string(iName) + "/" + std::to_string(state.range(0))] = {rise, ratio};
}

void RefuseZeros(benchmark::State& state) { Refuse(state, "RefuseZeros", false); }
void RefuseClaimedObjects(benchmark::State& state) { Refuse(state, "RefuseClaimedObjects", true); }
// 1 GiB in release builds, 16 MiB elsewhere.
void KELRefusalSizes(benchmark::internal::Benchmark* ioBench) {
  ioBench->Arg(KELBenchSize(1024, 16))->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
}
BENCHMARK(RefuseZeros)->Apply(KELRefusalSizes);
BENCHMARK(RefuseClaimedObjects)->Apply(KELRefusalSizes);

// Sizes in MB; debug and sanitizer builds run the smallest once.
void KELStreamSizes(benchmark::internal::Benchmark* ioBench) {
  ioBench->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
  if (KELBenchFullSizes) ioBench->Arg(10)->Arg(100)->MinTime(0.2);
}
#define KEL_STREAM_BENCH(name) BENCHMARK(name)->Apply(KELStreamSizes)
KEL_STREAM_BENCH(Memcpy);
KEL_STREAM_BENCH(Fwrite);
KEL_STREAM_BENCH(Fread);
KEL_STREAM_BENCH(WriteMemory);
KEL_STREAM_BENCH(ReadMemory);
KEL_STREAM_BENCH(WriteFile);
KEL_STREAM_BENCH(ReadFile);
KEL_STREAM_BENCH(ReadRecords);
KEL_STREAM_BENCH(SaveModelFile);
KEL_STREAM_BENCH(SaveArea);
KEL_STREAM_BENCH(SaveCompound);
KEL_STREAM_BENCH(BodiesWrite);
KEL_STREAM_BENCH(BodiesRead);
KEL_STREAM_BENCH(BinToolsWrite);
KEL_STREAM_BENCH(BinToolsRead);

// The process's peak resident size (VmHWM) in MiB, 0 when unknown.
double HighWaterMiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0.0;
}

// Child side: reads the container file iPath and prints the rise of the
// peak resident size over the read, in MiB.
int PeakOfRead(const char* iPath) {
  const double before = HighWaterMiB();
  KELZEBGeoContainer* target = KELZEBGeoContainer::CreateContainer(nullptr, nullptr);
  bool read = false;
  {
    KELPYLStream in(iPath, KELPYLStreamRead);
    KELZEBGeoStream stream(&in);
    read = target->UnStream(&stream, 0, 0) == S_OK;
  }
  const double after = HighWaterMiB();
  target->Release();
  if (!read) return 1;
  std::printf("%.3f\n", after - before);
  return 0;
}

constexpr const char* kPeakFlag = "--kel-peak-read";

// Runs this program again on the model's file, in a process of its own so
// that no memory freed by the benchmarks is reused: the peak memory a read
// adds, in MiB; negative when it could not be measured.
double PeakRiseOfRead(const Model& iModel) {
  if (!Save(iModel._Bytes)) return -1.0;
  char self[4096] = {};
  const ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
  int pipes[2];
  if (length <= 0 || pipe(pipes) != 0) return -1.0;
  const pid_t child = fork();
  if (child == 0) {
    dup2(pipes[1], STDOUT_FILENO);
    close(pipes[0]);
    close(pipes[1]);
    const std::string& path = FilePath();
    execl(self, self, kPeakFlag, path.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(pipes[1]);
  std::string text;
  char buffer[256];
  for (ssize_t got; (got = read(pipes[0], buffer, sizeof(buffer))) > 0;) text.append(buffer, size_t(got));
  close(pipes[0]);
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || text.empty())
    return -1.0;
  return std::stod(text);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], kPeakFlag) == 0) return PeakOfRead(argv[2]);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  KELBenchTimes reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::remove(FilePath().c_str());
  // Each container run against memcpy and against fwrite (writes) or
  // fread (reads) of the same bytes: MB/s (1 MB = 10^6 bytes) and time
  // ratio container / baseline.
  // The saves also against the plain container stream they wrap.
  struct Row {
    const char* Name;
    const char* File;
    const char* Plain;
  };
  const Row rows[] = {{"WriteMemory", "Fwrite", ""},         {"ReadMemory", "Fread", ""},
                      {"WriteFile", "Fwrite", ""},           {"ReadFile", "Fread", ""},
                      {"ReadRecords", "Fread", "ReadMemory"}, {"Memcpy", "Fwrite", ""},
                      {"Fwrite", "Fwrite", ""},              {"Fread", "Fread", ""},
                      {"SaveModelFile", "Fwrite", "WriteFile"}, {"SaveArea", "Fwrite", "WriteMemory"},
                      {"SaveCompound", "Fwrite", "WriteFile"}};
  std::printf("\n%-10s %-14s %-10s %-10s %-10s %-14s %-8s\n", "bytes", "run", "ms", "MB/s", "/memcpy", "/fwrite|fread",
              "/plain");
  for (const auto& [size, copy] : reporter.Times("Memcpy")) {
    const double bytes = double(ModelOf(size)._Bytes.size());
    for (const Row& row : rows) {
      const double ms = reporter.Time(row.Name, size);
      if (ms <= 0.0) continue;
      const double file = reporter.Time(row.File, size);
      const double plain = *row.Plain ? reporter.Time(row.Plain, size) : 0.0;
      std::printf("%-10.0f %-14s %-10.3f %-10.1f %-10.2f %-14.2f %-8.2f\n", bytes, row.Name, ms,
                  ms > 0 ? bytes / kMB / (ms / 1000.0) : 0.0, copy > 0 ? ms / copy : 0.0, file > 0 ? ms / file : 0.0,
                  plain > 0 ? ms / plain : 0.0);
    }
  }
  // The goals: at least half fwrite's and fread's throughput at the largest
  // size (a time ratio of at most 2), and a read linear in the model.
  const int64_t large = KELBenchFullSizes ? 100 : 1, medium = KELBenchFullSizes ? 10 : 1;
  std::printf("\n");
  for (const char* name : {"WriteFile", "WriteMemory"}) {
    const double ms = reporter.Time(name, large), base = reporter.Time("Fwrite", large);
    if (ms > 0.0 && base > 0.0) std::printf("ratio %-44s %.3f\n", (std::string(name) + " throughput / fwrite's").c_str(), base / ms);
  }
  for (const char* name : {"ReadFile", "ReadMemory", "ReadRecords"}) {
    const double ms = reporter.Time(name, large), base = reporter.Time("Fread", large);
    if (ms > 0.0 && base > 0.0) std::printf("ratio %-44s %.3f\n", (std::string(name) + " throughput / fread's").c_str(), base / ms);
  }
  // The same shapes against OCCT's binary format (goal: at most 1 each).
  for (const auto& [name, base] : {std::pair{"BodiesWrite", "BinToolsWrite"}, std::pair{"BodiesRead", "BinToolsRead"}}) {
    const double ms = reporter.Time(name, large), binary = reporter.Time(base, large);
    if (ms > 0.0 && binary > 0.0)
      std::printf("ratio %-44s %.3f (%.1f MB against %.1f MB)\n", (std::string(name) + " time / " + base + "'s").c_str(),
                  ms / binary, double(BodiesOf(large)._Bytes.size()) / kMB, double(BodiesOf(large)._BinTools.size()) / kMB);
  }
  reporter.PrintGrowth("read, time(100 MB)/(10 x time(10 MB))", "ReadFile", large, medium, double(large) / double(medium));
  // The peak memory a read of the largest model adds against its bytes
  // (goal: at most 2).
  {
    const double bytes = double(ModelOf(large)._Bytes.size());
    const double rise = PeakRiseOfRead(ModelOf(large));
    std::remove(FilePath().c_str());
    if (rise >= 0.0)
      std::printf("ratio %-44s %.3f (+%.1f MiB for %.1f MiB)\n", "read peak memory rise / file size", rise * 1048576.0 / bytes,
                  rise, bytes / 1048576.0);
  }
  // The refusals: the peak memory they add and their time against a memcpy
  // of the same bytes (goal: no more than reading a header, far below 1).
  for (const auto& [name, refusal] : Refusals())
    std::printf("ratio %-44s %.6f (peak memory +%.1f MiB)\n", (name + " time / memcpy's").c_str(), refusal.second,
                refusal.first);
  Models().clear();
  benchmark::Shutdown();
  return 0;
}
