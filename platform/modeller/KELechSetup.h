// The replay engine's set-up: whether a playback is being recorded (the
// engine then keeps the records itself). Process-wide; null unless the
// engine set it.
#pragma once

class KELechSetup {
 public:
  static void* GetPlackBackForRecording() { return Recording(); }
  static void SetPlackBackForRecording(void* iRecording) { Recording() = iRecording; }

 private:
  static void*& Recording() {
    static void* recording = nullptr;
    return recording;
  }
};
