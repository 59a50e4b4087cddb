#include "runner/Graphics/Graphics_PagePrefetch.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "runner/Graphics/Graphics_State.h"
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
};

// One owner per page's pixels: the job's step, changed only under the lock, says whose they are.
struct PagePrefetcher {
  std::mutex lock;
  std::condition_variable decoded;
  std::vector<PrefetchJob> jobs;
  size_t next = 0;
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
      job.pixels = pixels;
      job.width = width;
      job.height = height;
      job.step = PrefetchStep::Decoded;
      decoded.notify_all();
    }
  }

  void Stop() {
    {
      std::lock_guard<std::mutex> hold(lock);
      stopping = true;
    }
    cancel.store(true);
    for (std::thread& worker : workers) worker.join();
    workers.clear();
    for (PrefetchJob& job : jobs) {
      if (job.step == PrefetchStep::Decoded && job.pixels != nullptr) MEM_FREE(job.pixels);
    }
    jobs.clear();
    next = 0;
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
      p.jobs.push_back(PrefetchJob{id, r->deferred, r->deferredLength, PrefetchStep::Queued, nullptr, -1, -1});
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
