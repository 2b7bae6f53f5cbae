/*
 * Checks EventSource through a fixture whose listeners append "name:event" to a shared log. The
 * tests cover subscription order, weak holding, listeners that join or leave while an event is
 * raised, nested raises, and a listener that throws. Each listener's onNext action runs once, on
 * the next event, before the listener logs.
 */
#include "cvkit/automation/events.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace cvkit {
namespace {

// Has a virtual destructor, as the listener interfaces in EventSource's own example do.
class Listener {
 public:
  Listener(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}
  virtual ~Listener() = default;
  // Runs once, on the next event, before the listener logs itself.
  std::function<void()> onNext;

  void Changed(const std::string& what) {
    // std::exchange clears onNext before running it, so the action fires once even when it raises
    // the event again or throws.
    if (auto act = std::exchange(onNext, nullptr)) act();
    log_.push_back(name_ + ":" + what);
  }

 private:
  std::string name_;
  std::vector<std::string>& log_;
};

class EventSourceTest : public ::testing::Test {
 protected:
  // Every listener logs into the fixture's `log`, so the fixture must outlive it.
  std::shared_ptr<Listener> Make(const std::string& name) {
    return std::make_shared<Listener>(name, log);
  }
  void Raise(const std::string& what) {
    source.Raise([&](Listener& l) { l.Changed(what); });
  }

  std::vector<std::string> log;
  EventSource<Listener> source;
};

TEST_F(EventSourceTest, CallsLiveListenersInSubscriptionOrder) {
  auto a = Make("a"), b = Make("b"), c = Make("c");
  source.Subscribe(a);
  source.Subscribe(b);
  source.Subscribe(c);
  // A second Subscribe of a live listener keeps its first place, and "a" is still logged once per
  // event.
  source.Subscribe(a);  // once is enough
  Raise("1");
  // Dropping the only strong reference destroys "b", so the second event skips its slot and Count
  // falls to 2.
  b.reset();  // destroyed before the event: skipped and forgotten
  Raise("2");
  EXPECT_EQ(log, (std::vector<std::string>{"a:1", "b:1", "c:1", "a:2", "c:2"}));
  EXPECT_EQ(source.Count(), 2);
  source.Unsubscribe(a);
  Raise("3");
  EXPECT_EQ(log.back(), "c:3");
  EXPECT_EQ(source.Count(), 1);
}

TEST_F(EventSourceTest, HoldsNoStrongReference) {
  auto a = Make("a");
  std::weak_ptr<Listener> watch = a;
  source.Subscribe(a);
  a.reset();
  EXPECT_TRUE(watch.expired());
  Raise("1");
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(source.Count(), 0);
}

TEST_F(EventSourceTest, ListenersMayJoinAndLeaveWhileAnEventIsRaised) {
  auto a = Make("a"), b = Make("b"), c = Make("c"), late = Make("late");
  source.Subscribe(a);
  source.Subscribe(b);
  source.Subscribe(c);
  // Trace of event 1: "a" unsubscribes "b", which is only marked while the raise runs, so "b" is
  // skipped. "late" lands after the slot count taken at the start of the raise, so it waits. "c"
  // unsubscribes itself yet still logs, because its call has already begun.
  a->onNext = [&] {
    source.Unsubscribe(b.get());  // leaves before its turn: not called
    source.Subscribe(late);       // joins: called from the next event on
  };
  c->onNext = [&] { source.Unsubscribe(c.get()); };  // leaves during its own call
  Raise("1");
  // By event 2 the slots of "b" and "c" are compacted away, and "late" follows "a".
  Raise("2");
  EXPECT_EQ(log, (std::vector<std::string>{"a:1", "c:1", "a:2", "late:2"}));

  // A listener that drops the last reference to another one during the event.
  log.clear();
  late->onNext = [&] { a.reset(); };
  // Assigning the new "a2" destroys the old "a", so only "late" and "a2" remain live. During event
  // 3, "late" drops the last reference to "a2" before its turn, so its lock fails and only
  // "late:3" is logged.
  source.Subscribe(a = Make("a2"));
  Raise("3");
  EXPECT_EQ(log, (std::vector<std::string>{"late:3"}));
}

TEST_F(EventSourceTest, NestedRaisesAndThrowingListenersLeaveTheSourceUsable) {
  auto a = Make("a"), b = Make("b");
  source.Subscribe(a);
  source.Subscribe(b);
  // The inner raise runs while "a" is still being notified; onNext is already cleared, so "a" and
  // "b" log "inner" before the outer raise goes on to log "outer".
  a->onNext = [&] { Raise("inner"); };
  Raise("outer");
  EXPECT_EQ(log, (std::vector<std::string>{"a:inner", "b:inner", "a:outer", "b:outer"}));

  log.clear();
  a->onNext = [] { throw std::runtime_error("listener failed"); };
  // The throw comes before "a" logs, so "b" is not reached either. RaiseScope still drops the
  // raise depth, so the Unsubscribe below removes "b" at once.
  EXPECT_THROW(Raise("1"), std::runtime_error);
  source.Unsubscribe(b);
  // The throwing action was cleared by std::exchange, so "a" logs normally this time.
  Raise("2");
  EXPECT_EQ(log, (std::vector<std::string>{"a:2"}));
  EXPECT_EQ(source.Count(), 1);
}

}  // namespace
}  // namespace cvkit
