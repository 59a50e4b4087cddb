// Workshop items on the fake client: each asynchronous call gives a request id and later posts its
// event with that id, the client's result (0 on an input/output failure) and its 64-bit values whole;
// item details and query results as maps; the update settings, progress, install and subscription
// reads into the script's maps and lists; and the subscribed items' folders made readable.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "runner/DS/DS_Handles.h"
#include "runner/DS/DS_List.h"
#include "runner/DS/DS_Map.h"
#include "runner/DS/DS_Native.h"
#include "runner/DS/DS_State.h"
#include "runner/File/File_Folders.h"
#include "runner/Steam/Steam_Ugc.h"
#include "tests/Steam/Steam_TestSupport.h"
#include "tests/support/ValueTestSupport.h"

namespace {

class SteamUgcTest : public test::SteamFixture {
 protected:
  SteamUgcTest() { DS_ResetState(); }
  ~SteamUgcTest() override { DS_ResetState(); }

  // The posted event whose "id" is `id`.
  std::string EventFor(double id) const {
    const std::string head = "id=" + test::RecordingAsyncMaps::Numeric(id) + " ";
    for (const std::string& m : maps.maps) {
      if (m.rfind(head, 0) == 0) return m;
    }
    return "(no event " + head + ")";
  }

  static std::string Keys(const std::string& record) {
    std::string keys;
    size_t at = 0;
    while (at < record.size()) {
      const size_t eq = record.find('=', at);
      keys += (keys.empty() ? "" : " ") + record.substr(at, eq - at);
      // Skip the value: a quoted text, a bracketed list or a plain word.
      size_t end = eq + 1;
      if (record[end] == '\'') {
        end = record.find('\'', end + 1) + 1;
      } else if (record[end] == '[') {
        end = record.find(']', end) + 1;
      } else {
        end = record.find(' ', end);
      }
      if (end == std::string::npos || end >= record.size()) break;
      at = end + 1;
    }
    return keys;
  }

  static const SValue* MapValue(int32_t map, const char* key) {
    SValue k = CodeValue_Undefined();
    CodeValue_SetString(&k, key);
    const SDsMapEntry* e = DsMap_Get(map)->Find(&k);
    Value_Free(&k);
    return e != nullptr ? &e->value : nullptr;
  }
};

const std::string kItem = std::to_string(0x0100000000000123ll);  // the fake's created item, above 2^53

TEST_F(SteamUgcTest, ItemCallsPostTheirEvents) {
  const struct {
    const char* what;
    std::function<double()> call;
    std::string event;  // after "id=N "
  } cases[] = {
      {"create", [] { return SteamUgc_CreateItem(480, 0); },
       "event_type='ugc_create_item' result=1 legal_agreement_required=0 published_file_id=" + kItem + "L"},
      {"submit", [] { return SteamUgc_SubmitItemUpdate(5, "notes"); },
       "event_type='ugc_update_item' result=1 legal_agreement_required=0"},
      {"subscribe", [] { return SteamUgc_SubscribeItem(0x7fffffffffffffffll); },
       "event_type='ugc_subscribe_item' result=1 published_file_id=9223372036854775807L"},
      {"unsubscribe", [] { return SteamUgc_UnsubscribeItem(77); },
       "event_type='ugc_unsubscribe_item' result=1 published_file_id=77L"},
      {"download", [] { return SteamUgc_Download(0x0400000000000009ll, "mods/level.bin"); },
       "event_type='ugc_download' result=1 original_filename='item.bin' dest_filename='mods/level.bin' ugc_handle=" +
           std::to_string(0x0400000000000009ll) + "L"},
  };
  Start();
  for (const auto& c : cases) {
    maps.maps.clear();
    fake.itemAnswer = {};
    const double id = c.call();
    EXPECT_GE(id, 0) << c.what;
    EXPECT_TRUE(maps.maps.empty()) << c.what << ": nothing before the client answers";
    Steam_Update();
    EXPECT_EQ(EventFor(id), "id=" + test::RecordingAsyncMaps::Numeric(id) + " " + c.event) << c.what;

    // A failure to reach the service reports result 0, whatever code came with it; ids never repeat.
    maps.maps.clear();
    fake.itemAnswer = {true, 1, true};
    const double again = c.call();
    EXPECT_GT(again, id) << c.what;
    Steam_Update();
    EXPECT_NE(EventFor(again).find(" result=0"), std::string::npos) << c.what << ": " << EventFor(again);
  }
  // Every event went out; none is left waiting.
  EXPECT_TRUE(Steam_State().itemCalls.empty());
  EXPECT_EQ(fake.CallsStartingWith("Download").front(),
            "Download " + std::to_string(0x0400000000000009ll) + " " + test::kSave + "mods/level.bin 0");
}

TEST_F(SteamUgcTest, ItemDetailsCarryTheWholeItemOnlyOnSuccess) {
  SSteamItemDetails d;
  d.publishedFileId = 0x0100000000000001ull;
  d.result = 1;
  d.title = "Bridge";
  d.steamIdOwner = 76561197960287930ull;
  d.timeCreated = 4000000000u;  // unsigned: stays positive
  d.acceptedForUse = true;
  d.score = 0.75f;
  fake.details[d.publishedFileId] = d;
  fake.detailsCached = true;
  Start();
  const double found = SteamUgc_RequestItemDetails(d.publishedFileId, 60);
  const double missing = SteamUgc_RequestItemDetails(5, 0);
  Steam_Update();
  const std::string event = EventFor(found);
  EXPECT_EQ(Keys(event),
            "id event_type result cached_data published_file_id result file_type creator_app_id consumer_app_id "
            "title description steam_id_owner time_created time_updated time_added_to_user_list visibility banned "
            "accepted_for_use tags_truncated tags handle_file handle_preview_file filename file_size "
            "preview_file_size url votes_up votes_down score num_children account_id_owner");
  EXPECT_NE(event.find("cached_data=1 published_file_id=72057594037927937L"), std::string::npos) << event;
  EXPECT_NE(event.find("steam_id_owner=76561197960287930L"), std::string::npos) << event;
  EXPECT_NE(event.find("time_created=4e+09"), std::string::npos) << event;
  EXPECT_NE(event.find("accepted_for_use=1"), std::string::npos) << event;
  EXPECT_NE(event.find("score=0.75 "), std::string::npos) << event;
  EXPECT_NE(event.find("account_id_owner=22202"), std::string::npos) << event;
  EXPECT_EQ(EventFor(missing), "id=" + test::RecordingAsyncMaps::Numeric(missing) +
                                   " event_type='ugc_item_details' result=9 cached_data=1");
  EXPECT_EQ(fake.CallsStartingWith("RequestItemDetails"),
            (std::vector<std::string>{"RequestItemDetails 72057594037927937 60", "RequestItemDetails 5 0"}));
}

TEST_F(SteamUgcTest, QueriesListTheResultsThatCouldBeReadAndAreAlwaysReleased) {
  Start();
  const uint64_t user = SteamUgc_CreateQueryUser(1, 2, 3, 4);
  const uint64_t all = SteamUgc_CreateQueryAllEx(5, 6, 7, 8, 9);
  EXPECT_NE(user, 0u);
  EXPECT_EQ(fake.calls, (std::vector<std::string>{"CreateQueryUser 66 1 2 3 0 480 4", "CreateQueryAll 5 6 8 9 7"}));
  EXPECT_EQ(SteamUgc_SetQueryOption(user, ESteamQueryOption::SearchText, "bridge", 0), 1);
  EXPECT_EQ(SteamUgc_SetQueryOption(12, ESteamQueryOption::SearchText, "bridge", 0), 0);

  fake.queryResults.resize(3);
  for (size_t i = 0; i < 3; ++i) fake.queryResults[i].title = "t" + std::to_string(i);
  fake.failingQueryIndices = {1};
  fake.queryTotal = 40;
  const double three = SteamUgc_SendQuery(user);
  Steam_Update();
  const std::string event = EventFor(three);
  EXPECT_EQ(Keys(event), "id event_type result num_results total_matching ugc_query_handle cached_data results_list");
  EXPECT_NE(event.find("num_results=3 total_matching=40 ugc_query_handle=" + std::to_string(user) + "L"),
            std::string::npos);
  // The unreadable result is left out; the others are whole item maps.
  EXPECT_NE(event.find("[published_file_id=0L result=0"), std::string::npos) << event;
  EXPECT_NE(event.find("title='t0'"), std::string::npos);
  EXPECT_EQ(event.find("title='t1'"), std::string::npos);
  EXPECT_NE(event.find("title='t2'"), std::string::npos);

  // No results, or a failed query: no list.
  fake.queryResults.clear();
  const double none = SteamUgc_SendQuery(all);
  fake.queryResults.resize(2);
  fake.queryResult = 2;
  const double failed = SteamUgc_SendQuery(all);
  Steam_Update();
  EXPECT_EQ(Keys(EventFor(none)), "id event_type result num_results total_matching ugc_query_handle cached_data");
  EXPECT_EQ(Keys(EventFor(failed)), "id event_type result num_results total_matching ugc_query_handle cached_data");
  EXPECT_EQ(fake.releasedQueries, (std::vector<uint64_t>{user, all, all}));
}

TEST_F(SteamUgcTest, ProgressInstallAndUpdateInformationFillTheScriptsMap) {
  Start();
  const int32_t map = DsMap_Create();
  DsMap_AddReal(map, "stale", 1);
  const struct {
    int32_t status;
    const char* name;
  } states[] = {{0, "Invalid"}, {3, "UploadingContent"}, {5, "CommittingChanges"}, {7, "unknown"}, {-1, "unknown"}};
  for (const auto& s : states) {
    fake.updateStatus = s.status;
    EXPECT_EQ(SteamUgc_GetItemUpdateProgress(5, map), 1);
    EXPECT_STREQ(MapValue(map, "status_string")->str, s.name) << s.status;
  }
  EXPECT_EQ(MapValue(map, "stale"), nullptr);
  EXPECT_EQ(MapValue(map, "bytes_processed")->val, 40);
  EXPECT_EQ(SteamUgc_GetItemUpdateProgress(5, -1), 1);  // no map: nothing filled, still 1

  fake.installed[7] = {uint64_t{1} << 33, "/w/content/7", false};
  EXPECT_EQ(SteamUgc_GetItemInstallInfo(7, map), 1);
  EXPECT_EQ(DsMap_Get(map)->Size(), 3);
  EXPECT_EQ(MapValue(map, "size_on_disk")->val, 8589934592.0);
  EXPECT_STREQ(MapValue(map, "folder")->str, "/w/content/7");
  EXPECT_EQ(SteamUgc_GetItemUpdateInfo(7, map), 1);
  EXPECT_EQ(DsMap_Get(map)->Size(), 4);
  EXPECT_EQ(MapValue(map, "bytes_total")->val, 1099511627776.0);
  // Unknown items empty the map and answer 0.
  EXPECT_EQ(SteamUgc_GetItemInstallInfo(8, map), 0);
  EXPECT_TRUE(DsMap_Get(map)->Empty());
  EXPECT_EQ(SteamUgc_GetItemUpdateInfo(8, map), 0);
  EXPECT_TRUE(DsMap_Get(map)->Empty());

  // A folder that fills the client's room comes back cut and terminated, never read past its end.
  fake.installed[9] = {1, "/" + std::string(600, 'f'), false};
  EXPECT_EQ(SteamUgc_GetItemInstallInfo(9, map), 1);
  EXPECT_EQ(std::string(MapValue(map, "folder")->str), "/" + std::string(510, 'f'));
}

TEST_F(SteamUgcTest, SubscribedItemsGoToTheScriptsListAsWholeIds) {
  fake.subscribed = {0x0100000000000001ull, 0x0100000000000002ull};
  Start();
  const int32_t list = DsList_Create();
  EXPECT_EQ(SteamUgc_NumSubscribedItems(), 2);
  EXPECT_EQ(SteamUgc_GetSubscribedItems(-1), 0);
  EXPECT_EQ(SteamUgc_GetSubscribedItems(list), 2);
  CDS_List* items = DS_Lists().Get(list);
  ASSERT_EQ(items->Size(), 2);
  EXPECT_EQ(CodeValue_Kind(items->GetItem(1)), VALUE_INT64);
  EXPECT_EQ(items->GetItem(1)->v64, 0x0100000000000002ll);
  // A client that claims more than it was given room for adds nothing past what it wrote.
  fake.subscribedOverReport = 5;
  EXPECT_EQ(SteamUgc_GetSubscribedItems(list), 2);
  EXPECT_EQ(items->Size(), 2);
  fake.subscribed.clear();
  EXPECT_EQ(SteamUgc_GetSubscribedItems(list), 0);
  EXPECT_TRUE(items->Empty());
}

TEST_F(SteamUgcTest, UpdateSettingsReachTheClient) {
  Start();
  const uint64_t update = SteamUgc_StartItemUpdate(480, 42);
  EXPECT_EQ(update, fake.nextUpdateHandle);
  EXPECT_EQ(SteamUgc_SetItemTitle(update, "T"), 1);
  EXPECT_EQ(SteamUgc_SetItemDescription(update + 1, "D"), 0);
  EXPECT_EQ(SteamUgc_SetItemVisibility(update, 2), 1);

  // Tags: the strings of the first row, in order; reals (and later rows) skipped; none: nothing called.
  SValue tags = CodeValue_Undefined();
  const auto put = [&](int32_t index, const char* text, double real) {
    SValue* e = Value_ElementForWrite(&tags, index);
    if (text != nullptr) {
      CodeValue_SetString(e, text);
    } else {
      CodeValue_SetReal(e, real);
    }
  };
  put(0, nullptr, 1);
  put(1, nullptr, 2);
  EXPECT_EQ(SteamUgc_SetItemTags(update, &tags), 0);
  EXPECT_TRUE(fake.CallsStartingWith("SetItemTags").empty());
  put(2, "maps", 0);
  put(3, nullptr, 4);
  put(4, "co-op", 0);
  put(32000, "second row", 0);
  EXPECT_EQ(SteamUgc_SetItemTags(update, &tags), 1);
  EXPECT_EQ(fake.tagsSet, (std::vector<std::string>{"maps", "co-op"}));
  Value_Free(&tags);
}

TEST_F(SteamUgcTest, SubscribedAndInstalledFoldersBecomeReadableByWholeComponents) {
  fake.subscribed = {7, 8, 9};
  fake.installed[7] = {10, "/w/content/7", false};
  fake.installed[9] = {10, "/w/legacy/9/item.bin", true};  // a legacy item names its file
  Steam_Init();
  EXPECT_NE(console.text.find("Found 3 subscribed items\n"), std::string::npos);
  EXPECT_NE(console.text.find("Workshop Item path: /w/content/7\n"), std::string::npos);
  EXPECT_NE(console.text.find("Workshop Item path: /w/legacy/9\n"), std::string::npos);
  EXPECT_TRUE(File_IsAllowed(FileAccessList::Read, "/w/content/7/level.txt"));
  EXPECT_TRUE(File_IsAllowed(FileAccessList::Read, "/w/legacy/9/other.bin"));
  EXPECT_FALSE(File_IsAllowed(FileAccessList::Read, "/w/content/70/level.txt"));
  EXPECT_FALSE(File_IsAllowed(FileAccessList::Read, "/w/content/7x"));
  EXPECT_FALSE(File_IsAllowed(FileAccessList::Write, "/w/content/7/level.txt"));

  // An install for this application: a line, the folder readable, an event. For another: nothing.
  fake.installed[11] = {1, "/w/content/11", false};
  fake.installed[12] = {1, "/w/content/12", false};
  console.text.clear();
  maps.maps.clear();
  fake.pending.push_back([](ISteamEvents* e) { e->ItemInstalled(480, 11); });
  fake.pending.push_back([](ISteamEvents* e) { e->ItemInstalled(481, 12); });
  fake.pending.push_back([](ISteamEvents* e) { e->PublishedFileSubscribed(480, 11); });
  Steam_Update();
  EXPECT_EQ(console.text,
            "SteamUGC - an item was installed (b)\nWorkshop Item path: /w/content/11\n"
            "Steam UGC - an item was subscribed (11)\n");
  EXPECT_EQ(maps.maps, (std::vector<std::string>{"event_type='ugc_item_installed' published_file_id=11L"}));
  EXPECT_TRUE(File_IsAllowed(FileAccessList::Read, "/w/content/11/a"));
  EXPECT_FALSE(File_IsAllowed(FileAccessList::Read, "/w/content/12/a"));
}


TEST_F(SteamUgcTest, ResultsOfAnotherKindPostNothingAndShutDownForgetsWaitingCalls) {
  Start();
  SteamUgc_SubscribeItem(3);
  ASSERT_EQ(Steam_State().itemCalls.size(), 1u);
  const uint64_t call = Steam_State().itemCalls.begin()->first;
  // The answer of another operation under the subscription's handle, and one under no handle at all.
  fake.pending.clear();
  fake.pending.push_back([=](ISteamEvents* e) { e->ItemCreated(call, false, 1, false, 3); });
  fake.pending.push_back([](ISteamEvents* e) { e->ItemUnsubscribed(99, false, 1, 3); });
  Steam_Update();
  EXPECT_TRUE(maps.maps.empty());
  EXPECT_EQ(Steam_State().itemCalls.size(), 1u);  // still waiting for its own answer
  Steam_Shutdown();
  EXPECT_TRUE(Steam_State().itemCalls.empty());
}

}  // namespace
