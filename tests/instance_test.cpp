// SPDX-FileCopyrightText: 2026 The libcusinfo developers
// SPDX-License-Identifier: MIT
// The single instance: created once, returned again, cleared by any
// destructor, replaced by a fresh one after delete; the key never changes.
#include <CusInfo.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/Getters.h"

namespace
{
// Read while this program starts, before any call into the library.
CusInfo* const s_pInstanceAtLoad = CusInfo::m_pInstance;

std::string Record(CusInfo* pInfo) { return Read(pInfo, kInfoGetter); }
std::string Key(CusInfo* pInfo) { return Read(pInfo, kKeyGetter); }

const std::string kRecord = Bytes(kFixtureRecord, CUSIF_INFO_SIZE);
const std::string kKey = Bytes(kFixtureKey, CUSIF_KEY_SIZE);

// Leaves the library with no instance, as a freshly loaded one has.
class Instance : public ::testing::Test
{
protected:
    void SetUp() override { delete CusInfo::m_pInstance; }
    void TearDown() override { delete CusInfo::m_pInstance; }
};

TEST_F(Instance, IsNullUntilTheFirstCall)
{
    EXPECT_EQ(nullptr, s_pInstanceAtLoad);
    EXPECT_EQ(nullptr, CusInfo::m_pInstance);
}

TEST_F(Instance, FirstCallBuildsItAndLaterCallsReturnItUnchanged)
{
    CusInfo* pFirst = CusInfo::GetInstance();
    ASSERT_NE(nullptr, pFirst);
    EXPECT_EQ(pFirst, CusInfo::m_pInstance);
    EXPECT_EQ(kRecord, Record(pFirst));

    // A rebuild would undo this mark, so a later call must leave it alone.
    reinterpret_cast<CUSIF_U8*>(pFirst)[20] = '#';
    for (int i = 0; i < 100; ++i)
    {
        ASSERT_EQ(pFirst, CusInfo::GetInstance());
    }
    EXPECT_EQ('#', Record(pFirst)[20]) << "GetInstance rebuilt the record";
}

TEST_F(Instance, DeleteClearsThePointerAndTheNextCallBuildsAFreshOne)
{
    CusInfo* pFirst = CusInfo::GetInstance();
    const std::string key = Key(pFirst);
    EXPECT_TRUE(pFirst->initCustomerInfo());
    EXPECT_EQ(key, Key(pFirst)) << "a rebuilt record changed the key";
    delete pFirst;
    EXPECT_EQ(nullptr, CusInfo::m_pInstance);

    CusInfo* pSecond = CusInfo::GetInstance();
    ASSERT_NE(nullptr, pSecond);
    EXPECT_EQ(pSecond, CusInfo::m_pInstance);
    EXPECT_EQ(kRecord, Record(pSecond));
    EXPECT_EQ(kKey, Key(pSecond)) << "a replaced instance changed the key";
}

TEST_F(Instance, AnyDestructorClearsThePointerAndFreesNothing)
{
    CusInfo* pInstance = CusInfo::GetInstance();
    {
        CusInfo other; // not the instance: its destructor must not compare
        EXPECT_EQ(kRecord, Record(&other));
        EXPECT_EQ(pInstance, CusInfo::m_pInstance);
    }
    EXPECT_EQ(nullptr, CusInfo::m_pInstance);
    // Still allocated: reading it is fine (sanitizers and valgrind check this).
    EXPECT_EQ(kRecord, Record(pInstance));
    delete pInstance;
}
} // namespace
