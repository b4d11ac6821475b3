// A modelz.txt record as the model loader reads it and the model table dialog writes it:
// the short and the full line, a line too short to be a record, and a written line that
// reads back as the record it came from.

#include "render/TModelFile.h"

#include <gtest/gtest.h>

namespace {

void ExpectVector(const D3DXVECTOR3& actual, float x, float y, float z)
{
    EXPECT_FLOAT_EQ(actual.x, x);
    EXPECT_FLOAT_EQ(actual.y, y);
    EXPECT_FLOAT_EQ(actual.z, z);
}

TEST(ModelFileRecord, ReadsTheShortAndTheFullLine)
{
    TModelFile record;
    ASSERT_TRUE(TModelFile::Parse("1.5, \"hero\", \"hero.x\"", record));
    EXPECT_FLOAT_EQ(record.fScale, 1.5f);
    EXPECT_STREQ(record.strName, "hero");
    EXPECT_STREQ(record.strFile, "hero.x");
    ExpectVector(record.vFirst, 0.0f, 0.0f, 0.0f);
    ExpectVector(record.vSecond, 1.0f, 1.0f, 1.0f);

    ASSERT_TRUE(TModelFile::Parse("2, \"!rink_a, b\", \"8, 0.5\", 1, 2, 3, 4, 5, 6", record));
    EXPECT_STREQ(record.strName, "!rink_a, b");
    EXPECT_STREQ(record.strFile, "8, 0.5");
    ExpectVector(record.vFirst, 1.0f, 2.0f, 3.0f);
    ExpectVector(record.vSecond, 4.0f, 5.0f, 6.0f);

    // A record read after a full one takes the defaults again when its line has no vectors.
    ASSERT_TRUE(TModelFile::Parse("1, a, b.x, 7, 8", record));
    ExpectVector(record.vFirst, 0.0f, 0.0f, 0.0f);
    ExpectVector(record.vSecond, 1.0f, 1.0f, 1.0f);
}

TEST(ModelFileRecord, ALineOfFewerThanThreeFieldsIsNoRecord)
{
    TModelFile record;
    EXPECT_FALSE(TModelFile::Parse("1.0, \"hero\"", record));
    EXPECT_FALSE(TModelFile::Parse("", record));
}

TEST(ModelFileRecord, AWrittenLineReadsBackAsTheRecord)
{
    const TModelFile written(0.25f, "!mirror_m, 1", "floor.x", D3DXVECTOR3(-1.5f, 0.0f, 2.0f),
                             D3DXVECTOR3(3.0f, 1.0f, 0.5f));
    ASSERT_TRUE(written.IsFormattable());
    EXPECT_STREQ(written.Format(),
                 "0.2500, \"!mirror_m, 1\", \"floor.x\", -1.5000, 0.0000, 2.0000, 3.0000, 1.0000, 0.5000");
    TModelFile read;
    ASSERT_TRUE(TModelFile::Parse(written.Format(), read));
    EXPECT_FLOAT_EQ(read.fScale, 0.25f);
    EXPECT_STREQ(read.strName, written.strName);
    EXPECT_STREQ(read.strFile, written.strFile);
    ExpectVector(read.vFirst, -1.5f, 0.0f, 2.0f);
    ExpectVector(read.vSecond, 3.0f, 1.0f, 0.5f);

    // A quote in the name would end its quotes early: such a record is not written.
    TModelFile quoted = written;
    quoted.strName = "say \"hi\"";
    EXPECT_FALSE(quoted.IsFormattable());
}

}  // namespace
