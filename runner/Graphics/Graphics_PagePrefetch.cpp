#include "runner/Graphics/Graphics_PagePrefetch.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "runner/Graphics/Graphics_State.h"
#include "runner/Graphics/Graphics_Texture.h"
#include "runner/Image/Image_PNG.h"
#include "runner/Memory/Memory_Manager.h"

namespace {

enum class PrefetchStep : uint8_t { Queued, Decoding, Decoded, Taken };

struct PrefetchJob {
  int32_t id;
  const uint8_t* data;
  size_t length;
  PrefetchStep step;
  uint32_t* pixels;
  int32_t width, height;
  size_t held;  // bytes of the budget this page holds from its decode until it is taken
};

// Decoded pages nobody has drawn yet wait in memory: a room that draws none of a file's many large
// pages would otherwise hold all of them. The workers wait for room under this budget.
constexpr size_t kPrefetchBudget = size_t{256} << 20;

// The decoded size a PNG's header claims; 0 when there is no header to read (the decode then fails
// at once).
size_t DecodedBytes(const uint8_t* data, size_t length) {
  return static_cast<size_t>(std::min<uint64_t>(GraphicsTexture_PageClaimedPixels(data, length), UINT64_C(1) << 38) *
                             4);
}

// One owner per page's pixels: the job's step, changed only under the lock, says whose they are.
struct PagePrefetcher {
  std::mutex lock;
  std::condition_variable decoded;
  std::condition_variable room;  // a page was taken: its bytes left the budget
  std::vector<PrefetchJob> jobs;
  size_t next = 0;
  size_t budget = kPrefetchBudget;
  size_t held = 0;
  int32_t waiting = 0;  // workers waiting for room
  bool stopping = false;
  // Read by the decodes themselves, outside the lock: a stop does not wait for a page to finish.
  std::atomic<bool> cancel{false};
  std::vector<std::thread> workers;

  ~PagePrefetcher() { Stop(); }

  void Work() {
    std::unique_lock<std::mutex> hold(lock);
    while (!stopping) {
      while (next < jobs.size() && jobs[next].step != PrefetchStep::Queued) ++next;
      if (next == jobs.size()) return;
      const size_t index = next++;
      // A page larger than the whole budget is left to the main thread's decode at its first draw.
      const size_t need = DecodedBytes(jobs[index].data, jobs[index].length);
      if (need > budget) continue;
      ++waiting;
      room.wait(hold, [&] { return stopping || held + need <= budget; });
      --waiting;
      if (stopping) return;
      // Taken by the main thread while this worker waited.
      if (jobs[index].step != PrefetchStep::Queued) continue;
      held += need;
      jobs[index].held = need;
      jobs[index].step = PrefetchStep::Decoding;
      const uint8_t* data = jobs[index].data;
      const size_t length = jobs[index].length;
      hold.unlock();
      int32_t width = -1, height = -1;
      uint32_t* pixels = Image_ReadPNG(data, length, &width, &height, cancel);
      hold.lock();
      // Stopped meanwhile (the decode given up, or done too late): nobody takes the page now.
      if (stopping) {
        if (pixels != nullptr) MEM_FREE(pixels);
        return;
      }
      PrefetchJob& job = jobs[index];
      if (pixels == nullptr) Release(job);
      job.pixels = pixels;
      job.width = width;
      job.height = height;
      job.step = PrefetchStep::Decoded;
      decoded.notify_all();
    }
  }

  // Gives the page's share of the budget back (under the lock).
  void Release(PrefetchJob& job) {
    held -= job.held;
    job.held = 0;
    room.notify_all();
  }

  void Stop() {
    {
      std::lock_guard<std::mutex> hold(lock);
      stopping = true;
    }
    room.notify_all();
    cancel.store(true);
    for (std::thread& worker : workers) worker.join();
    workers.clear();
    for (PrefetchJob& job : jobs) {
      if (job.step == PrefetchStep::Decoded && job.pixels != nullptr) MEM_FREE(job.pixels);
    }
    jobs.clear();
    next = 0;
    held = 0;
    stopping = false;
    cancel.store(false);
  }
};

PagePrefetcher& Prefetcher() {
  static PagePrefetcher prefetcher;
  return prefetcher;
}

}  // namespace

void GraphicsTexturePage_StartPrefetch() {
  PagePrefetcher& p = Prefetcher();
  if (!p.workers.empty() || !p.jobs.empty()) return;
  const STextureState& tex = Graphics_State().textures;
  for (int32_t id = 0; id < tex.count; ++id) {
    const TextureRecord* r = tex.table[id];
    if (r->valid != 0 && r->deferred != nullptr) {
      p.jobs.push_back(PrefetchJob{id, r->deferred, r->deferredLength, PrefetchStep::Queued, nullptr, -1, -1, 0});
    }
  }
  if (p.jobs.empty()) return;
  // Two at most: the rest of the machine draws the frames (llvmpipe's threads) and plays the sound.
  const unsigned cores = std::max(2u, std::thread::hardware_concurrency());
  const size_t count = std::min<size_t>({2, cores - 1, p.jobs.size()});
  for (size_t i = 0; i < count; ++i) p.workers.emplace_back([&p] { p.Work(); });
}

bool GraphicsTexturePage_TakePrefetched(int32_t id, uint32_t** pixels, int32_t* width, int32_t* height) {
  PagePrefetcher& p = Prefetcher();
  std::unique_lock<std::mutex> hold(p.lock);
  const auto job = std::find_if(p.jobs.begin(), p.jobs.end(), [id](const PrefetchJob& j) { return j.id == id; });
  if (job == p.jobs.end() || job->step == PrefetchStep::Taken) return false;
  if (job->step == PrefetchStep::Queued) {
    job->step = PrefetchStep::Taken;
    return false;
  }
  p.decoded.wait(hold, [&job] { return job->step == PrefetchStep::Decoded; });
  *pixels = job->pixels;
  *width = job->width;
  *height = job->height;
  job->pixels = nullptr;
  job->step = PrefetchStep::Taken;
  p.Release(*job);
  return true;
}

void GraphicsTexturePage_StopPrefetch() { Prefetcher().Stop(); }

bool GraphicsTexturePage_PrefetchDecoded(int32_t id) {
  PagePrefetcher& p = Prefetcher();
  std::lock_guard<std::mutex> hold(p.lock);
  return std::any_of(p.jobs.begin(), p.jobs.end(),
                     [id](const PrefetchJob& j) { return j.id == id && j.step == PrefetchStep::Decoded; });
}

bool GraphicsTexturePage_PrefetchDecoding() {
  PagePrefetcher& p = Prefetcher();
  std::lock_guard<std::mutex> hold(p.lock);
  return std::any_of(p.jobs.begin(), p.jobs.end(),
                     [](const PrefetchJob& j) { return j.step == PrefetchStep::Decoding; });
}

void GraphicsTexturePage_SetPrefetchBudget(size_t bytes) {
  PagePrefetcher& p = Prefetcher();
  std::lock_guard<std::mutex> hold(p.lock);
  p.budget = bytes != 0 ? bytes : kPrefetchBudget;
}

size_t GraphicsTexturePage_PrefetchHeld() {
  PagePrefetcher& p = Prefetcher();
  std::lock_guard<std::mutex> hold(p.lock);
  return p.held;
}

int32_t GraphicsTexturePage_PrefetchWaiting() {
  PagePrefetcher& p = Prefetcher();
  std::lock_guard<std::mutex> hold(p.lock);
  return p.waiting;
}
