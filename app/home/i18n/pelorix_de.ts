<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>Menu</name>
    <message>
        <source>Awake</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
