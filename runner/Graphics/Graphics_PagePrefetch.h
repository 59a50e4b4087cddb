// Texture pages decoded on worker threads once the first frame is shown, so that a room change finds
// its pages' pixels ready and only makes their device textures (device calls stay on the main thread).
#pragma once

#include <cstddef>
#include <cstdint>

// Queues every page still waiting for its first use and starts the workers; does nothing while they
// run or when no page waits.
void GraphicsTexturePage_StartPrefetch();
// Hands the main thread a page's pixels: true when a worker decoded it (waiting for one that is at it),
// `pixels` then the decoded block the caller frees, or null when the image is damaged; false when no
// worker has taken the page, which is then never decoded by one.
bool GraphicsTexturePage_TakePrefetched(int32_t id, uint32_t** pixels, int32_t* width, int32_t* height);
// Stops the workers, giving up the pages they are at rather than waiting for them (such a page stays
// deferred), and frees what they decoded and nobody took: before the game data or the texture table
// goes away.
void GraphicsTexturePage_StopPrefetch();
