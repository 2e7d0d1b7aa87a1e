// SPDX-License-Identifier: GPL-3.0-or-later
// The parameter file's items and the settings file's connection items, put into and taken from
// an .ini object that keeps its items in a list, as the formats see any .ini object.
#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "protocol/parameter_file.h"
#include "protocol/parameter_keys.h"
#include "protocol/settings_connection.h"

namespace {

// Integer items in the order they were put; a key put again replaces its value in place.
class ListedItems : public IniItems {
  public:
    // The tests compare items by position, so one put is kept as one entry with its section, key
    // and value together.
    struct Item {
        std::string section, key;
        int value;
    };
    std::vector<Item> items;
    // When set, putInt returns -1 before it looks at the list, so a refused put leaves the items
    // as they were.
    bool refusePuts = false;

    // Returns 0 once the value is stored and -1 when puts are refused. A replaced key keeps its
    // place, so the list order stays that of the first puts.
    int putInt(const char* section, const char* key, int value) override {
        if (refusePuts)
            return -1;
        if (Item* item = find(section, key))
            item->value = value;
        else
            items.push_back({section, key, value});
        return 0;
    }
    // Returns 1 and writes the value when the item exists. For a missing item it returns 0 and
    // leaves the caller's value untouched.
    int getInt(const char* section, const char* key, int* value) override {
        const Item* item = find(section, key);
        if (item == nullptr)
            return 0;
        *value = item->value;
        return 1;
    }

  private:
    // Matches section and key exactly, case included. The pointer leads into the vector, so it
    // holds only until the next push_back; both callers use it before that.
    Item* find(const char* section, const char* key) {
        for (Item& item : items)
            if (item.section == section && item.key == key)
                return &item;
        return nullptr;
    }
};

using Model = std::array<unsigned short, PARAMETER_WORDS>;

// Each word holds 1000 plus its index, so word 7 is 1007. No two words are alike and none is zero,
// which makes a swapped or skipped word visible.
Model markedModel() {
    Model words{};
    for (int i = 0; i < PARAMETER_WORDS; ++i)
        words[i] = static_cast<unsigned short>(1000 + i);
    return words;
}

} // namespace

TEST(ParameterFile, PutItems_AllFortyFiveBlockWordsInFileOrder_NoHeaderWord) {
    const Model model = markedModel();
    ListedItems ini;
    EXPECT_EQ(PutParameterItems(ini, model.data()), 1);
    // This stops the test on a wrong count, because the loop below indexes the items by key
    // number.
    ASSERT_EQ(ini.items.size(), static_cast<std::size_t>(PARAMETER_KEY_COUNT));
    for (int i = 0; i < PARAMETER_KEY_COUNT; ++i) {
        const ParameterKey& k = kParameterKeys[i];
        EXPECT_EQ(ini.items[i].section, k.section) << "item " << i;
        EXPECT_EQ(ini.items[i].key, k.key) << "item " << i;
        EXPECT_EQ(ini.items[i].value, model[k.word]) << k.section << "/" << k.key;
        EXPECT_GE(k.word, 3) << "a header word is no item of the file";
    }
}

TEST(ParameterFile, PutItems_AnItemRefused_ReportsFailure) {
    ListedItems ini;
    ini.refusePuts = true;
    EXPECT_EQ(PutParameterItems(ini, markedModel().data()), 0);
}

TEST(ParameterFile, GetItems_TakesTheItemsThere_WordsWithoutItemKeepTheirValue) {
    ListedItems ini;
    ini.putInt("PARA0", "Average", 64);
    ini.putInt("PARA2", "Teach-Value-B", 2048);
    // This item fits no parameter, so three items are put but the count below is 2 and no word
    // changes for it.
    ini.putInt("PARA1", "Unknown-Key", 7);
    Model model = markedModel();
    EXPECT_EQ(GetParameterItems(ini, model.data()), 2);
    // Starting from the marked words and changing two of them makes the comparison cover the
    // untouched words as well.
    Model expected = markedModel();
    expected[PW_AVERAGE] = 64;
    expected[PW_TEACH_VALUE_B] = 2048;
    EXPECT_EQ(model, expected);
}

TEST(ParameterFile, PutThenGet_RestoresEveryBlockWord) {
    ListedItems ini;
    ASSERT_EQ(PutParameterItems(ini, markedModel().data()), 1);
    Model model{};
    EXPECT_EQ(GetParameterItems(ini, model.data()), PARAMETER_KEY_COUNT);
    Model expected = markedModel();
    // The three header words are never put into the file, so they keep the zero that the empty
    // model started with.
    expected[PW_SYNC] = expected[PW_COMMAND] = expected[PW_ARGUMENT] = 0;
    EXPECT_EQ(model, expected);
}

TEST(SettingsConnection, TakesPortAndBaudIndexOnlyWithinTheirRanges) {
    struct Case {
        int port, baud; // 0x7FFF: the item is missing
        bool hasPort, hasBaud;
    };
    constexpr int MISSING = 0x7FFF;
    // The accepted ends are 1 and 255 for the port and 0 and 4 for the baud index, with 0, 256, -1
    // and 5 just outside. The last two cases leave out one item each, to show that the other is
    // still taken.
    const Case cases[] = {
        {1, 0, true, true},     {255, 4, true, true},      {0, -1, false, false},
        {256, 5, false, false}, {7, MISSING, true, false}, {MISSING, 2, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "port " << c.port << ", baud index " << c.baud);
        ListedItems ini;
        // A missing item is never put, so the lookup itself fails and no odd value reaches the
        // range check.
        if (c.port != MISSING)
            ini.putInt("CONNECTION", "COM Port", c.port);
        if (c.baud != MISSING)
            ini.putInt("CONNECTION", "Baudrate", c.baud);
        const SettingsConnection found = GetConnectionItems(ini);
        EXPECT_EQ(found.hasPort, c.hasPort);
        // A value not taken reads as 0. For the baud index 0 is also a valid value, so only the
        // flag tells the two apart.
        EXPECT_EQ(found.port, c.hasPort ? c.port : 0);
        EXPECT_EQ(found.hasBaudIndex, c.hasBaud);
        EXPECT_EQ(found.baudIndex, c.hasBaud ? c.baud : 0);
    }
}
