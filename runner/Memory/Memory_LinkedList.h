// A doubly linked list of borrowed pointers (an object's own and family instances): append at the
// tail, remove anywhere. Walkers that may remove the current item take its next node first.
#pragma once

#include <cstdint>

#include "runner/Memory/Memory_Manager.h"

template <typename T>
struct SLinkedListNode {
  SLinkedListNode* next;
  SLinkedListNode* previous;
  T* item;
};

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
    *node = Node{nullptr, last, item};
    if (last != nullptr) {
      last->next = node;
    } else {
      first = node;
    }
    last = node;
    ++count;
    return node;
  }

  // Unlinks and frees a node of this list.
  void RemoveNode(Node* node) {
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
    MemoryManager_Free(node);
  }

  Node* FindNode(const T* item) const {
    for (Node* node = first; node != nullptr; node = node->next) {
      if (node->item == item) return node;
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
      MemoryManager_Free(node);
      node = next;
    }
    first = last = nullptr;
    count = 0;
  }
};
