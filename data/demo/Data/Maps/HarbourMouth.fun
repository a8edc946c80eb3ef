<?xml version="1.0" encoding="utf-8"?>
<!-- The set piece at the harbour entrance: a zone of 40 m round its node
     ("HarbourMouth" of Island.xml, unturned), set off by a boat heading
     north into the bay (the node's X axis turned clockwise by -90 degrees). -->
<Funky>
  <Detector>
    <Translation X="0" Y="0" Z="0"/>
    <Radius>40</Radius>
  </Detector>
  <Script>HarbourMouth</Script>
  <Align>-90</Align>
</Funky>
