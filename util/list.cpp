// LinkedList: a doubly linked list with embedded head and tail sentinels whose nodes own heap
// copies of their elements.
#include "util.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// Builds a list whose head and tail nodes lie inside the list itself, so linking and unlinking
// need no special case at the ends. Elements go in through listInsertAfter, which copies the
// caller's bytes, and leave through listRemove, which frees them; append, clear and destroy are
// built on these two. Both also drop the cached pointer array that listArray builds on demand. A
// list needs listInit or listCreate before other use.
bool isSentinel(const LinkedListNode* node) {
    return node == &node->list->head || node == &node->list->tail;
}

// The array view no longer matches the list once the list changes.
void dropArray(LinkedList* list) {
    std::free(list->array);
    list->array = nullptr;
}

} // namespace

LinkedList* listCreate() {
    auto* list = static_cast<LinkedList*>(std::malloc(sizeof(LinkedList)));
    if (list == nullptr) {
        errno = ENOMEM;
        return nullptr;
    }
    listInit(list);
    // Set after listInit, which clears it; listDestroy frees the list structure only when this is
    // 1.
    list->allocated = 1;
    return list;
}

bool listInit(LinkedList* list) {
    if (list == nullptr) {
        errno = EINVAL;
        return false;
    }
    // The sentinels point at each other and, on their outer sides, at themselves. Nodes hold
    // addresses inside the list, so an initialised list must not be moved or copied bytewise.
    list->head = LinkedListNode{&list->head, &list->tail, 0, nullptr, list};
    list->tail = LinkedListNode{&list->head, &list->tail, 0, nullptr, list};
    list->count = 0;
    list->array = nullptr;
    list->allocated = 0;
    return true;
}

LinkedListNode* listInsertAfter(LinkedListNode* node, const void* data, size_t length) {
    // The head is accepted, which is how an element is put first; nothing may follow the tail.
    if (node == nullptr || node->list == nullptr || node == &node->list->tail ||
        (length > 0 && data == nullptr)) {
        errno = EINVAL;
        return nullptr;
    }
    auto* added = static_cast<LinkedListNode*>(std::malloc(sizeof(LinkedListNode)));
    void* copy = length > 0 ? std::malloc(length) : nullptr;
    // Both blocks are obtained before any link changes, so running out of memory leaves the list
    // as it was. free accepts the null one.
    if (added == nullptr || (length > 0 && copy == nullptr)) {
        std::free(added);
        std::free(copy);
        errno = ENOMEM;
        return nullptr;
    }
    if (length > 0) {
        std::memcpy(copy, data, length);
    }
    LinkedList* list = node->list;
    *added = LinkedListNode{node, node->next, length, copy, list};
    // The old neighbour must be updated through node->next before that pointer is overwritten.
    node->next->prev = added;
    node->next = added;
    list->count++;
    dropArray(list);
    return added;
}

bool listAppend(LinkedList* list, const void* data, size_t length) {
    if (list == nullptr) {
        errno = EINVAL;
        return false;
    }
    // An empty element is skipped and still counts as success, whereas listInsertAfter would add a
    // node with null data.
    if (length == 0) {
        return true;
    }
    return listInsertAfter(list->tail.prev, data, length) != nullptr;
}

LinkedListNode* listFirst(LinkedList* list) {
    return list == nullptr ? nullptr : listNext(&list->head);
}

// Hides the tail sentinel: null means the end of the list, and no errno is set.
LinkedListNode* listNext(LinkedListNode* node) {
    if (node == nullptr || node->list == nullptr || node->next == &node->list->tail ||
        node == &node->list->tail) {
        return nullptr;
    }
    return node->next;
}

// Returns the node after the removed one, so a loop can go on with it. Null also results from
// removing the last element, so it does not by itself mean failure.
LinkedListNode* listRemove(LinkedListNode* node) {
    if (node == nullptr || node->list == nullptr || isSentinel(node)) {
        errno = EINVAL;
        return nullptr;
    }
    LinkedList* list = node->list;
    LinkedListNode* following = node->next;
    node->prev->next = following;
    following->prev = node->prev;
    list->count--;
    dropArray(list);
    std::free(node->data);
    std::free(node);
    return following == &list->tail ? nullptr : following;
}

bool listArray(LinkedList* list) {
    if (list == nullptr) {
        errno = EINVAL;
        return false;
    }
    // An empty list succeeds with list->array still null, so callers must go by count.
    if (list->count == 0 || list->array != nullptr) {
        return true;
    }
    auto** array = static_cast<void**>(std::malloc(list->count * sizeof(void*)));
    if (array == nullptr) {
        errno = ENOMEM;
        return false;
    }
    size_t i = 0;
    for (LinkedListNode* node = listFirst(list); node != nullptr; node = listNext(node)) {
        // The array borrows the nodes' data pointers; it and they belong to the list, and the next
        // insertion or removal frees the array.
        array[i++] = node->data;
    }
    list->array = array;
    return true;
}

void listClear(LinkedList* list) {
    if (list == nullptr) {
        return;
    }
    LinkedListNode* node = listFirst(list);
    while (node != nullptr) {
        node = listRemove(node);
    }
    dropArray(list);
}

// A list set up by listInit in the caller's own memory is only emptied, and its sentinels stay
// linked.
void listDestroy(LinkedList* list) {
    if (list == nullptr) {
        return;
    }
    listClear(list);
    list->count = 0;
    if (list->allocated == 1) {
        std::free(list);
    }
}
