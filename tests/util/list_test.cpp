// LinkedList and the tokenizers.
#include "util/util.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace {

using ::testing::ElementsAre;

// A node's length counts the terminator that appendText() stores, so one is taken off to get the
// text.
std::vector<std::string> texts(LinkedList* list) {
    std::vector<std::string> out;
    for (LinkedListNode* n = listFirst(list); n != nullptr; n = listNext(n)) {
        out.emplace_back(static_cast<const char*>(n->data), n->length - 1);
    }
    return out;
}

bool appendText(LinkedList* list, const char* text) {
    return listAppend(list, text, std::strlen(text) + 1);
}

// The LinkedList is a member here, so listInit() only sets it up and listDestroy() must release
// what it holds but not the structure itself; the allocated flag, 0 here, marks that.
class ListTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(listInit(&list)); }
    void TearDown() override { listDestroy(&list); }
    LinkedList list;
};

TEST_F(ListTest, EmptyListHasLinkedSentinels) {
    EXPECT_EQ(list.head.next, &list.tail);
    EXPECT_EQ(list.tail.prev, &list.head);
    // The tail points to itself, so a walk that steps past the end stays on the tail instead of
    // reaching null.
    EXPECT_EQ(list.tail.next, &list.tail);
    EXPECT_EQ(list.count, 0u);
    EXPECT_EQ(list.allocated, 0);
    EXPECT_EQ(listFirst(&list), nullptr);
}

TEST_F(ListTest, AppendKeepsOrderAndOwnsCopies) {
    char text[] = "one";
    ASSERT_TRUE(appendText(&list, text));
    // Overwriting the caller's buffer after the first append shows that the node holds its own
    // copy.
    std::strcpy(text, "two");
    ASSERT_TRUE(appendText(&list, text));
    ASSERT_TRUE(appendText(&list, "three"));
    EXPECT_EQ(list.count, 3u);
    EXPECT_THAT(texts(&list), ElementsAre("one", "two", "three"));
}

TEST_F(ListTest, AppendOfNothingChangesNothing) {
    ASSERT_TRUE(appendText(&list, "a"));
    // A length of 0 counts as success but adds no node, while a null list is an error with errno
    // set.
    EXPECT_TRUE(listAppend(&list, "ignored", 0));
    EXPECT_EQ(list.count, 1u);
    errno = 0;
    EXPECT_FALSE(listAppend(nullptr, "a", 1));
    EXPECT_EQ(errno, EINVAL);
}

// The array is a view built on request. An append or a removal drops it to null, so listArray()
// has to be called again before the next indexed access.
TEST_F(ListTest, ArrayViewIsRebuiltAfterChanges) {
    appendText(&list, "a");
    appendText(&list, "b");
    ASSERT_TRUE(listArray(&list));
    ASSERT_NE(list.array, nullptr);
    EXPECT_STREQ(static_cast<char*>(list.array[1]), "b");

    appendText(&list, "c");
    EXPECT_EQ(list.array, nullptr);
    ASSERT_TRUE(listArray(&list));
    EXPECT_STREQ(static_cast<char*>(list.array[2]), "c");

    listRemove(listFirst(&list));
    EXPECT_EQ(list.array, nullptr);
    ASSERT_TRUE(listArray(&list));
    EXPECT_STREQ(static_cast<char*>(list.array[0]), "b");
}

TEST_F(ListTest, InsertAfterAndRemove) {
    appendText(&list, "a");
    appendText(&list, "c");
    LinkedListNode* b = listInsertAfter(listFirst(&list), "b", 2);
    ASSERT_NE(b, nullptr);
    // Inserting after the head sentinel puts the node in front of the first one.
    ASSERT_NE(listInsertAfter(&list.head, "0", 2), nullptr);
    EXPECT_THAT(texts(&list), ElementsAre("0", "a", "b", "c"));

    // The result is the node that followed, which lets a caller remove while walking; null means
    // that the end was reached.
    LinkedListNode* after = listRemove(b);
    ASSERT_NE(after, nullptr);
    EXPECT_STREQ(static_cast<char*>(after->data), "c");
    EXPECT_EQ(listRemove(after), nullptr); // it was the last one
    EXPECT_THAT(texts(&list), ElementsAre("0", "a"));
    EXPECT_EQ(list.count, 2u);

    errno = 0;
    // The sentinels belong to the list itself: neither can be removed, and nothing can go behind
    // the tail. A node whose links are null is in no list and is refused as well.
    EXPECT_EQ(listRemove(&list.head), nullptr);
    EXPECT_EQ(errno, EINVAL);
    EXPECT_EQ(listInsertAfter(&list.tail, "x", 2), nullptr);
    LinkedListNode loose{};
    EXPECT_EQ(listRemove(&loose), nullptr);
}

// Unlike listDestroy(), clearing leaves the sentinels linked, so the list takes new nodes without
// another listInit().
TEST_F(ListTest, ClearLeavesAUsableList) {
    appendText(&list, "a");
    appendText(&list, "b");
    listArray(&list);
    listClear(&list);
    EXPECT_EQ(list.count, 0u);
    EXPECT_EQ(list.array, nullptr);
    EXPECT_EQ(list.head.next, &list.tail);
    appendText(&list, "again");
    EXPECT_THAT(texts(&list), ElementsAre("again"));
}

TEST(ListCreateTest, CreatedListIsFreedByDestroy) {
    LinkedList* list = listCreate();
    ASSERT_NE(list, nullptr);
    // With the flag at 1, listDestroy() also frees the structure, so the pointer is dead after
    // that call.
    EXPECT_EQ(list->allocated, 1);
    appendText(list, "x");
    listArray(list);
    listDestroy(list); // the sanitizer build reports anything left behind
    listDestroy(nullptr);
    errno = 0;
    EXPECT_FALSE(listInit(nullptr));
    EXPECT_EQ(errno, EINVAL);
}

struct TokenCase {
    const char* text;
    const char* delimiters;
    std::vector<std::string> tokens;
};

// Each character of the delimiter string separates by itself, so "ST:CH/LC" splits at both ':' and
// '/'. Text made only of delimiters gives an empty list that still has to be destroyed; null is
// kept for a missing text.
TEST(TokenListTest, SkipsEmptyTokens) {
    const TokenCase cases[] = {
        {"a+b++c", "+", {"a", "b", "c"}},
        {"++", "+", {}},
        {"", "+", {}},
        {"IU.ANMO.00+II.*.BHZ", "+", {"IU.ANMO.00", "II.*.BHZ"}},
        {"ST:CH/LC", ".,:;/\\", {"ST", "CH", "LC"}},
    };
    for (const TokenCase& c : cases) {
        LinkedList* list = tokenList(c.text, c.delimiters);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(texts(list), c.tokens) << c.text;
        for (LinkedListNode* n = listFirst(list); n != nullptr; n = listNext(n)) {
            EXPECT_EQ(n->length, std::strlen(static_cast<char*>(n->data)) + 1);
        }
        listDestroy(list);
    }
    EXPECT_EQ(tokenList(nullptr, "+"), nullptr);
}

// The tokens are pointers into the text, whose delimiters are overwritten by terminators, so the
// text must be writable and outlive them. Leading and doubled dots give no empty tokens, and the
// scan stops at three, leaving "extra" out.
TEST(TokenArrayTest, SplitsInPlaceUpToMax) {
    char text[] = "..BHZ.ANMO..00.extra";
    char* tokens[3] = {};
    ASSERT_EQ(tokenArray(text, tokens, 3, "."), 3);
    EXPECT_STREQ(tokens[0], "BHZ");
    EXPECT_STREQ(tokens[1], "ANMO");
    EXPECT_STREQ(tokens[2], "00");
    EXPECT_GE(tokens[0], text);
    EXPECT_LT(tokens[2], text + sizeof text);

    char empty[] = "...";
    EXPECT_EQ(tokenArray(empty, tokens, 3, "."), 0);
    char one[] = "a";
    errno = 0;
    // A limit below 1 is an error, -1, as distinct from the 0 for a text without tokens.
    EXPECT_EQ(tokenArray(one, tokens, 0, "."), -1);
    EXPECT_EQ(errno, EINVAL);
    EXPECT_EQ(tokenArray(one, tokens, -5, "."), -1);
}

} // namespace
