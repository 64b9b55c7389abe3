#pragma once
// The writer of a resource file: how a save's plan (SavePlan.h) becomes the file's bytes. The tree writer
// (TreeWriter.h) writes the file's document; the splice writer (SpliceWriter.h) puts a language file's texts into its
// default's bytes. A file's writer is chosen once: when the file is read (a default file) or rebuilt on its default (a
// language file), and it stays until the file is read again.
#include <string>

class TSavePlan;
class TTransResourceFileNode;

class TFileWriter
{
public:
    virtual ~TFileWriter() = default;
    // Lays Plan out for File: what the file holds in memory is brought up to date, and Bytes, unless null, receives
    // the file's bytes. False when there is no file to write (a document without a root). Throws EXmlError (a string
    // with no place, text that cannot be written).
    virtual bool Save(TTransResourceFileNode &File, TSavePlan &Plan, std::string *Bytes) = 0;
};
