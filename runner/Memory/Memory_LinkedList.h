// A doubly linked list of borrowed pointers (an object's own and family instances): append at the
// tail, remove anywhere. Walkers that may remove the current item take its next node first.
//
// Each item heads a chain of the nodes that hold it, one per list it is in (an instance is in its
// object's list and in the family lists of the object and its ancestors), so an item leaves a list by
// walking its own few nodes, never the list: removal costs the same among a hundred thousand items as
// among ten. An item type takes part by deriving from SLinkedListItem and defining MemoryLinkedList_Chain
// for itself where it is complete, so a list of it can be used where the type is only declared.
#pragma once

#include <cstdint>

#include "runner/Memory/Memory_Manager.h"

template <typename T>
struct SLinkedList;

template <typename T>
struct SLinkedListNode {
  SLinkedListNode* next;
  SLinkedListNode* previous;
  T* item;
  SLinkedList<T>* list;         // the list this node is in
  SLinkedListNode* nextOfItem;  // the item's next node, in the order the item was added to lists
};

template <typename T>
struct SLinkedListItem {
  SLinkedListItem() = default;
  // A copy is in no list.
  SLinkedListItem(const SLinkedListItem&) {}
  SLinkedListItem& operator=(const SLinkedListItem&) { return *this; }
  // An item that goes while still listed leaves every list first, so no list keeps a node for it.
  ~SLinkedListItem() { LeaveAllLists(); }

  void LeaveAllLists() {
    while (listNodes != nullptr) listNodes->list->RemoveNode(listNodes);
  }

  SLinkedListNode<T>* listNodes = nullptr;  // oldest first
};

// The head of the item's chain of nodes: `item->listNodes`, given by the item type's own definition.
template <typename T>
SLinkedListNode<T>*& MemoryLinkedList_Chain(T* item);

template <typename T>
struct SLinkedList {
  using Node = SLinkedListNode<T>;

  Node* first = nullptr;
  Node* last = nullptr;
  int32_t count = 0;

  SLinkedList() = default;
  SLinkedList(const SLinkedList&) = delete;
  SLinkedList& operator=(const SLinkedList&) = delete;
  // The nodes go; the items stay with their owner.
  ~SLinkedList() { Clear(); }

  Node* Add(T* item) {
    Node* node = static_cast<Node*>(MemoryManager_Alloc(sizeof(Node), __FILE__, __LINE__, false));
    *node = Node{nullptr, last, item, this, nullptr};
    if (last != nullptr) {
      last->next = node;
    } else {
      first = node;
    }
    last = node;
    ++count;
    Node** tail = &Chain(item);
    while (*tail != nullptr) tail = &(*tail)->nextOfItem;
    *tail = node;
    return node;
  }

  // Unlinks and frees a node of this list.
  void RemoveNode(Node* node) {
    Unchain(node);
    Unlink(node);
    MemoryManager_Free(node);
  }

  // The item's first node in this list (its oldest, so the first in list order), or null.
  Node* FindNode(const T* item) const {
    for (Node* node = Chain(item); node != nullptr; node = node->nextOfItem) {
      if (node->list == this) return node;
    }
    return nullptr;
  }

  // Removes the first node holding the item; false when the list does not hold it.
  bool Remove(const T* item) {
    Node* node = FindNode(item);
    if (node == nullptr) return false;
    RemoveNode(node);
    return true;
  }

  void Clear() {
    for (Node* node = first; node != nullptr;) {
      Node* next = node->next;
      Unchain(node);
      MemoryManager_Free(node);
      node = next;
    }
    first = last = nullptr;
    count = 0;
  }

 private:
  static Node*& Chain(const T* item) { return MemoryLinkedList_Chain(const_cast<T*>(item)); }

  // Takes the node out of its item's chain (a few nodes long).
  static void Unchain(Node* node) {
    Node** at = &Chain(node->item);
    while (*at != node) at = &(*at)->nextOfItem;
    *at = node->nextOfItem;
  }

  void Unlink(Node* node) {
    if (node->previous != nullptr) {
      node->previous->next = node->next;
    } else {
      first = node->next;
    }
    if (node->next != nullptr) {
      node->next->previous = node->previous;
    } else {
      last = node->previous;
    }
    --count;
  }
};
