#pragma once
// The first paint fills the window's large areas (the workspace, the panels' backgrounds) with
// the drawing engine's helper threads: Qt's global thread pool, one helper per processor,
// started by the first fill that needs them. Each such fill waits for every helper it was split
// into; on a busy machine that is a wait for threads that do not get a processor soon, and the
// first fill also waits for them to be made. Until the first paint is done the pool keeps one
// helper, made at once beside the window's building: the fills draw the same pixels.
class TFirstPaintPool {
 public:
  TFirstPaintPool();
  TFirstPaintPool(const TFirstPaintPool&) = delete;
  TFirstPaintPool& operator=(const TFirstPaintPool&) = delete;
  ~TFirstPaintPool() { Release(); }
  // The pool gets back the helpers it had; once (further calls do nothing).
  void Release();

 private:
  int helpers_ = 0;
  bool held_ = false;
};
