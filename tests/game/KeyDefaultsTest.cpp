#include <gtest/gtest.h>

#include <vector>

#include "InputFixture.h"
#include "MyGame.h"

namespace {

// The default bindings per action, oldest first: the keyboard keys, then
// the pad button on controllers 0, 1, 2 and 3.
struct Expected {
    int action;
    std::vector<int> codes;
};

const Expected Defaults[] = {
    {0, {265, 328, 87, 510, 610, 710, 810}},
    {1, {262, 326, 68, 511, 611, 711, 811}},
    {2, {264, 325, 83, 512, 612, 712, 812}},
    {3, {263, 324, 65, 513, 613, 713, 813}},
    {4, {}},
    {5, {}},
    {6, {}},
    {7, {}},
    {8, {256, 507, 607, 707, 807}},
    {9, {259, 506, 606, 706, 806}},
    {10, {90, 75, 32, 257, 335, 500, 600, 700, 800}},
    {11, {88, 76, 341, 345, 501, 601, 701, 801}},
    {12, {67, 74, 342, 346, 502, 602, 702, 802}},
    {13, {86, 73, 340, 344, 503, 603, 703, 803}},
    {14, {66, 85, 504, 604, 704, 804}},
    {15, {78, 79, 505, 605, 705, 805}},
};

void ExpectDefaultTable() {
    for (const Expected& e : Defaults) {
        int n = (int)e.codes.size();
        // Newest in slot 63, so the oldest sits n - 1 slots above it.
        for (int s = 0; s < 64; s++) {
            int i = s - (64 - n);
            int want = i >= 0 ? e.codes[i] : 0;
            EXPECT_EQ(ThisGame.KeyValue(e.action, s), want) << "action " << e.action << " slot " << s;
        }
    }
}

}  // namespace

class KeyDefaults : public InputTest {};

TEST_F(KeyDefaults, ProduceTheDefaultTableExactly) {
    ThisGame.KeyDefaults();
    ExpectDefaultTable();
}

TEST_F(KeyDefaults, ReplaceWhateverWasBoundBefore) {
    ThisGame.SetKey(4, 70);
    ThisGame.SetKey(10, 88);
    ThisGame.KeyDefaults();
    ThisGame.KeyDefaults();
    ExpectDefaultTable();
}

TEST_F(KeyDefaults, HalfDeflectedStickGivesHalfRight) {
    ThisGame.KeyDefaults();
    ThisGame.MixJoy = 1;
    PlugEngaged(0);
    Feed.pad[0].axes[0] = 0.5f;
    ThisGame.PollInput(0);
    EXPECT_NEAR(ThisGame.Joy(1), 0.5f, 1e-6);
    EXPECT_EQ(ThisGame.Joy(3), 0.0f);
    EXPECT_EQ(ThisGame.Joy(0), 0.0f);
    EXPECT_EQ(ThisGame.Joy(2), 0.0f);
}

TEST_F(KeyDefaults, DefaultKeysAndButtonsDriveTheirActions) {
    ThisGame.KeyDefaults();
    PlugEngaged(2);
    struct Case {
        int key;     // 0 for none
        int button;  // button of controller 2, -1 for none
        int action;
    } cases[] = {
        {265, -1, 0}, {87, -1, 0}, {0, 10, 0}, {68, -1, 1}, {256, -1, 8}, {0, 7, 8},
        {259, -1, 9}, {257, -1, 10}, {335, -1, 10}, {0, 0, 10}, {345, -1, 11}, {74, -1, 12},
        {340, -1, 13}, {85, -1, 14}, {0, 5, 15},
    };
    for (const Case& c : cases) {
        Hold({});
        if (c.key) Feed.key[c.key] = 1;
        for (auto& b : Feed.pad[2].buttons) b = 0;
        if (c.button >= 0) Feed.pad[2].buttons[c.button] = 1;
        ThisGame.PollInput(0);
        for (int a = 0; a < 16; a++)
            EXPECT_EQ(ThisGame.Joy(a), a == c.action ? 1.0f : 0.0f)
                << "key " << c.key << " button " << c.button << " action " << a;
    }
}
